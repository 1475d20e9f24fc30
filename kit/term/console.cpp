// SPDX-License-Identifier: Apache-2.0
#include "kit/term/console.h"

#include <algorithm>
#include <cstdio>

#include "kit/base/caller.h"
#include "kit/term/comm.h"
#include "kit/term/text_routines.h"
#include "kit/term/video.h"
#include "kit/term/watch.h"
#include "platform/end/halt.h"
#include "platform/screen/ansi_colour.h"
#include "platform/screen/console.h"
#include "platform/screen/text_screen.h"

namespace kit {

ConsoleState Console;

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
bool EchoLocally() { return CallerInfo.LocalMode || Console.snoop; }

void ToCaller(std::string_view bytes) {
  if (CallerInfo.LocalMode) return;
  if (OutputInBlocks()) {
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

void ShowString(std::string_view text, LineEnd end, platform::Colour colour) {
  text = Cut255(text);
  // The line end goes only as far as it fits in the 255 characters of a text.
  std::string_view lineEnd;
  if (end == LineEnd::kCrLf) lineEnd = std::string_view("\r\n").substr(0, kTextCapacity - text.size());

  CheckTime();
  if (colour != Console.colour) {
    Console.colour = colour;
    CheckTime();
    SetColor(colour);
  }
  if (OutputInBlocks()) {
    // Text and line end as one run.
    char run[kTextCapacity + 2];
    std::copy(lineEnd.begin(), lineEnd.end(), std::copy(text.begin(), text.end(), run));
    const std::string_view bytes(run, text.size() + lineEnd.size());
    if (CallerInfo.LocalMode) {
      platform::ConsoleWrite(bytes);  // BEL included: the console beeps
    } else {
      SendBlock(bytes);
      if (Console.snoop) EchoWithoutBells(bytes);
    }
  } else {
    for (std::string_view part : {text, lineEnd}) {
      for (char c : part) {
        if (CallerInfo.LocalMode) {
          platform::ConsoleWrite(static_cast<uint8_t>(c));
        } else {
          SendChar(c);
          if (Console.snoop && c != kBell) platform::ConsoleWrite(static_cast<uint8_t>(c));
        }
      }
    }
  }
  CheckTime();
}

void ShowLine(platform::Colour colour, std::string_view text) {
  ShowString(text, LineEnd::kCrLf, colour);
  if (Console.statusOn) GuardStatus();
}

void ShowText(platform::Colour colour, std::string_view text) {
  ShowString(text, LineEnd::kNone, colour);
}

void NewLine() {
  ToCaller("\r\n");
  if (EchoLocally()) {
    LocalWrite("\r\n");
    if (Console.statusOn) GuardStatus();
  }
}

void NewLines(int count) {
  if (count <= 0) return;
  // The first as any: after it the cursor stands in the body, at column 1.
  NewLine();
  --count;
  static constexpr std::string_view kLineEnds =
      "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
      "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
  for (int left = count; left > 0;) {
    const int now = std::min(left, static_cast<int>(kLineEnds.size() / 2));
    ToCaller(kLineEnds.substr(0, 2 * static_cast<size_t>(now)));
    left -= now;
  }
  if (!EchoLocally()) return;
  if (!Console.statusOn) {
    for (; count > 0; --count) LocalWrite("\r\n");
    return;
  }
  // Down to the foot of the body, then a scroll for every line end left.
  platform::TextScreen& screen = platform::Screen();
  const int down = std::min(count, kBodyLines - screen.cursorRow);
  screen.cursorRow += down;
  if (count > down) ScrollArea(1, 1, platform::kScreenCols, kBodyLines, count - down);
}

void SetColor(platform::Colour colour) {
  if (CallerInfo.Ansi != 1) return;
  std::string sequence = platform::AnsiColorCode(colour);
  ToCaller(sequence);
  LocalWrite(sequence);  // whatever Snoop says
}

void ClearScreen() {
  const std::string_view callerClear = CallerInfo.Ansi == 1 ? kAnsiClear : std::string_view(&kFormFeed, 1);
  if (!Console.statusOn) {
    if (CallerInfo.Ansi == 1) {
      ShowText(platform::kWhite, kAnsiClear);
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

void GotoXY(int col, int row) {
  if (row > platform::kScreenRows || col > platform::kScreenCols || CallerInfo.Ansi != 1) return;
  char seq[32];
  int n = std::snprintf(seq, sizeof seq, "\x1b[%d;%dH", row, col);
  ShowText(Console.colour, std::string_view(seq, static_cast<size_t>(n)));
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

void ShowLocalLine(platform::Colour colour, std::string_view text) {
  SetColor(colour);
  LocalWrite(Cut255(text));
  LocalWrite("\r\n");
  SetColor(Console.colour);
  if (Console.statusOn) GuardStatus();
}

void GuardStatus() {
  platform::TextScreen& screen = platform::Screen();
  if (screen.cursorRow <= kBodyLines) return;
  ScrollArea(1, 1, platform::kScreenCols, kBodyLines);
  screen.cursorRow = kBodyLines;
}

void KitExitHandler() { LocalWrite("\x1b[0m"); }

void ResetConsoleState() {
  Console = ConsoleState{};
  platform::SetExitProc(KitExitHandler);
}

}  // namespace kit
