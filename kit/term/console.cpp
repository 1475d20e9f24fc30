#include "kit/term/console.h"

#include <algorithm>
#include <cstdio>

#include "kit/base/caller.h"
#include "kit/term/comm.h"
#include "kit/term/text_routines.h"
#include "kit/term/video.h"
#include "kit/term/watch.h"
#include "platform/halt.h"
#include "platform/screen/console.h"
#include "platform/screen/text_screen.h"

bool Snoop = true;
bool StatusOn = false;
uint8_t CurBack = 0;
uint8_t CurFore = 15;
uint8_t CurBlink = 0;

namespace {

constexpr char kBell = 7;
constexpr char kFormFeed = 12;
// Terminals of today leave the cursor where ESC [2J found it and take a form
// feed as a line feed; BBS terminal programs clear on either. The cursor
// home after the clear serves both.
constexpr std::string_view kAnsiClear = "\x1b[2J\x1b[H";
constexpr uint8_t kClearAttr = 0x07;  // light grey on black
constexpr int kBodyLines = 23;

// The Snoop rule: local mode always shows its output; a remote caller's
// output is echoed only while the sysop snoops.
bool EchoLocally() { return CallerInfo.LocalMode || Snoop; }

void ToCaller(std::string_view bytes) {
  if (CallerInfo.LocalMode) return;
  if (Comm.blockOutput) {
    SendBlock(bytes);
    return;
  }
  for (char c : bytes) SendChar(c);
}

// The caller hears a bell; the sysop's screen does not show it.
void EchoWithoutBells(std::string_view bytes) {
  for (size_t bell; (bell = bytes.find(kBell)) != std::string_view::npos; bytes.remove_prefix(bell + 1))
    platform::ConsoleWrite(bytes.substr(0, bell));
  platform::ConsoleWrite(bytes);
}

void ClearLocalLines(int first, int last) {
  platform::TextScreen& screen = platform::Screen();
  for (int row = first; row <= last; ++row)
    for (int col = 1; col <= platform::kScreenCols; ++col) screen.At(col, row) = platform::Cell{' ', kClearAttr};
}

void LocalCursorHome() {
  platform::Screen().cursorCol = 1;
  platform::Screen().cursorRow = 1;
}

}  // namespace

void LocalWrite(std::string_view bytes) { platform::ConsoleWrite(bytes); }

void ShowString(std::string_view text, std::string_view mode, uint8_t back, uint8_t fore, uint8_t blink) {
  text = Cut255(text);
  // The line end goes only as far as it fits in the 255 characters of a text.
  std::string_view lineEnd;
  if (mode == "CrLf") lineEnd = std::string_view("\r\n").substr(0, kTextCapacity - text.size());

  CheckTime();
  if (back != CurBack || fore != CurFore || blink != CurBlink) {
    CurBack = back;
    CurFore = fore;
    CurBlink = blink;
    CheckTime();
    SetColor(back, fore, blink);
  }
  if (Comm.blockOutput) {
    // Text and line end as one run.
    char run[kTextCapacity + 2];
    std::copy(lineEnd.begin(), lineEnd.end(), std::copy(text.begin(), text.end(), run));
    const std::string_view bytes(run, text.size() + lineEnd.size());
    if (CallerInfo.LocalMode) {
      platform::ConsoleWrite(bytes);  // BEL included: the console beeps
    } else {
      SendBlock(bytes);
      if (Snoop) EchoWithoutBells(bytes);
    }
  } else {
    for (std::string_view part : {text, lineEnd}) {
      for (char c : part) {
        if (CallerInfo.LocalMode) {
          platform::ConsoleWrite(static_cast<uint8_t>(c));
        } else {
          SendChar(c);
          if (Snoop && c != kBell) platform::ConsoleWrite(static_cast<uint8_t>(c));
        }
      }
    }
  }
  CheckTime();
}

void ShowLine(uint8_t back, uint8_t fore, uint8_t blink, std::string_view text) {
  ShowString(text, "CrLf", back, fore, blink);
  if (StatusOn) GuardStatus();
}

void ShowText(uint8_t back, uint8_t fore, uint8_t blink, std::string_view text) {
  ShowString(text, "NoCrLf", back, fore, blink);
}

void NewLine() {
  ToCaller("\r\n");
  if (EchoLocally()) {
    LocalWrite("\r\n");
    if (StatusOn) GuardStatus();
  }
}

void SetColor(uint8_t back, uint8_t fore, uint8_t blink) {
  if (CallerInfo.Ansi != 1) return;
  std::string sequence = AnsiColorCode(back, fore, blink);
  ToCaller(sequence);
  LocalWrite(sequence);  // whatever Snoop says
}

void ClearScreen() {
  const std::string_view callerClear = CallerInfo.Ansi == 1 ? kAnsiClear : std::string_view(&kFormFeed, 1);
  if (!StatusOn) {
    if (CallerInfo.Ansi == 1) {
      ShowText(0, 15, 0, kAnsiClear);
    } else {
      ClearLocalLines(1, platform::kScreenRows);
      LocalCursorHome();
      ToCaller(callerClear);
    }
    return;
  }
  // The caller's clear sequence would also wipe the status lines locally,
  // so it goes to the caller alone.
  ToCaller(callerClear);
  if (EchoLocally()) ClearLocalLines(1, kBodyLines);
  LocalCursorHome();
}

void GotoXY(int row, int col) {
  if (row > platform::kScreenRows || col > platform::kScreenCols || CallerInfo.Ansi != 1) return;
  char seq[32];
  int n = std::snprintf(seq, sizeof seq, "\x1b[%d;%dH", row, col);
  ShowText(CurBack, CurFore, CurBlink, std::string_view(seq, static_cast<size_t>(n)));
}

void EraseBack(char fill) {
  const char erase[3] = {8, fill, 8};
  std::string_view bytes(erase, 3);
  if (!CallerInfo.LocalMode) {
    CheckTime();
    ToCaller(bytes);
  }
  LocalWrite(bytes);
}

void ShowLocalText(uint8_t back, uint8_t fore, uint8_t blink, std::string_view text) {
  SetColor(back, fore, blink);
  LocalWrite(Cut255(text));
  SetColor(CurBack, CurFore, CurBlink);
}

void ShowLocalLine(uint8_t back, uint8_t fore, uint8_t blink, std::string_view text) {
  SetColor(back, fore, blink);
  LocalWrite(Cut255(text));
  LocalWrite("\r\n");
  SetColor(CurBack, CurFore, CurBlink);
  if (StatusOn) GuardStatus();
}

void GuardStatus() {
  platform::TextScreen& screen = platform::Screen();
  if (screen.cursorRow <= kBodyLines) return;
  ScrollArea(1, 1, platform::kScreenCols, kBodyLines);
  screen.cursorRow = kBodyLines;
}

void KitExitHandler() { LocalWrite("\x1b[0m"); }

void ResetConsoleState() {
  Snoop = true;
  StatusOn = false;
  CurBack = 0;
  CurFore = 15;
  CurBlink = 0;
  platform::SetExitProc(KitExitHandler);
}
