// SPDX-License-Identifier: Apache-2.0
#include "kit/bbs/show_file.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "kit/base/caller.h"
#include "kit/bbs/drop_conversions.h"
#include "kit/bbs/show_file_codes.h"
#include "kit/bbs/show_file_piece.h"
#include "kit/term/comm.h"
#include "kit/term/console.h"
#include "kit/term/input.h"
#include "kit/term/status.h"
#include "kit/term/text_routines.h"
#include "kit/term/watch.h"
#include "platform/clock/clock.h"
#include "platform/logs/error_line.h"
#include "platform/files/files.h"
#include "platform/host/host_terminal.h"
#include "platform/screen/console.h"
#include "platform/screen/text_screen.h"
#include "platform/text/shown_text.h"

namespace kit {

namespace {

constexpr int kPageLength = 24;
// A look at the keyboard costs a system call: once in so many lines.
constexpr int kLinesPerKeyLook = 64;
constexpr int kLastBodyRow = 23;
constexpr char kEnter = '\r';
constexpr char kCtrlA = 1;  // wait for Enter
constexpr char kCtrlB = 2;
constexpr char kCtrlC = 3;
constexpr char kCtrlD = 4;   // paging again
constexpr char kCtrlE = 5;   // no paging
constexpr char kCtrlF = 6;   // caller code
constexpr char kCtrlK = 11;  // kit code
constexpr char kCtrlL = 12;  // clear screen
constexpr char kCtrlW = 23;  // wait a second
constexpr char kEsc = 27;

struct Display {
  uint8_t textColour;
  uint8_t pauseMode;
  uint8_t promptColour;
  int pageCount = 0;
  bool pagingSuppressed = false;
};

char At(std::string_view line, size_t k) { return k < line.size() ? line[k] : '\0'; }

// Every character ShowFile sends goes this way, unfiltered.
void PathChar(char ch) {
  if (!CallerInfo.LocalMode) SendChar(ch);
  if (!Console.snoop) return;
  platform::ConsoleWrite(static_cast<uint8_t>(ch));
  if (Console.statusOn && platform::Screen().cursorRow > kLastBodyRow) GuardStatus();
}

// A stretch of characters through the character path: to the caller in
// one block, and drawn with the status line guarded after every character
// that leaves the body, as one at a time would.
void PathRun(std::string_view run) {
  if (!OutputInBlocks()) {
    for (char ch : run) PathChar(ch);
    return;
  }
  if (run.empty()) return;
  SendBlock(run);
  if (!Console.snoop) return;
  const int lowest = Console.statusOn ? kLastBodyRow : platform::kScreenRows;
  while (!run.empty()) {
    run.remove_prefix(platform::ConsoleWriteRun(run, lowest));
    if (Console.statusOn && platform::Screen().cursorRow > kLastBodyRow) GuardStatus();
  }
}

// The characters that are codes rather than text, ESC aside.
constexpr uint32_t kCodes = 1u << kCtrlA | 1u << kCtrlB | 1u << kCtrlC | 1u << kCtrlD | 1u << kCtrlE |
                            1u << kCtrlF | 1u << kCtrlK | 1u << kCtrlL | 1u << kCtrlW;

inline bool ClearsScreen(std::string_view line, size_t k) {
  return k + 3 < line.size() && line[k + 2] == '2' && line[k + 1] == '[' && platform::UpCase(line[k + 3]) == 'J';
}

// Where the first character from k on that is a code rather than text is,
// or the line's size: an ESC is text but for a clear. A machine word at a
// time, as a screen's bytes are mostly above the control characters.
size_t NextCode(std::string_view line, size_t k) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighs = 0x8080808080808080u;
  const size_t size = line.size();
  while (k < size) {
    if (k + sizeof(uint64_t) <= size) {
      uint64_t word;
      std::memcpy(&word, line.data() + k, sizeof word);
      // The lowest byte flagged is below 32 (those above it may not be).
      const uint64_t below = (word - kOnes * 32) & ~word & kHighs;
      if (below == 0) {
        k += sizeof word;
        continue;
      }
      k += static_cast<size_t>(std::countr_zero(below)) / 8;
    }
    const uint8_t c = static_cast<uint8_t>(line[k]);
    if (c < 32 && (c == kEsc ? ClearsScreen(line, k) : (kCodes >> c & 1) != 0)) return k;
    ++k;
  }
  return size;
}

void SetTextColour(uint8_t colour) { SetColor(platform::Colour(colour)); }

void WaitForEnter() {
  while (GetKey() != kEnter) {
  }
}

// True when the caller answered that the rest is not wanted.
bool Pause(const Display& display) {
  if (display.pauseMode == 1) {
    if (Console.statusOn) GuardStatus();
    SetTextColour(display.promptColour);
    PressAnyKey("---PAUSED---", platform::Colour(display.promptColour));
  } else {
    SetTextColour(display.promptColour);
    static constexpr std::string_view kPrompt = "More? (Y,n) ";
    ShowText(platform::Colour(display.promptColour), kPrompt);
    char answer;
    do {
      answer = platform::UpCase(GetKey());
      if (answer == kEnter) answer = 'Y';
    } while (answer != 'Y' && answer != 'N');
    for (size_t i = 0; i < kPrompt.size(); ++i) EraseBack(' ');
    if (answer == 'N') return true;
  }
  if (display.textColour != 0) SetTextColour(display.textColour);
  return false;
}

// The piece for the code at k, acted on and sent, with the line end when
// it is the line's last; gives the position of the code's last character.
size_t ShowCode(std::string_view line, size_t k, Display& display, ShowPiece& piece) {
  piece.Set(line.substr(k, 1));
  switch (line[k]) {
    case kCtrlA:
      piece.Clear();
      WaitForEnter();
      break;
    case kCtrlB:
    case kCtrlC: piece.Clear(); break;
    case kCtrlD:
      piece.Clear();
      display.pagingSuppressed = false;
      break;
    case kCtrlE:
      piece.Clear();
      display.pagingSuppressed = true;
      break;
    case kCtrlL:
      piece.Clear();
      ClearScreen();
      break;
    case kCtrlW:
      piece.Clear();
      platform::SystemClock().Delay(1000);
      break;
    default: break;
  }
  // Each test below looks at the character the one before left k on, so
  // that a code may follow a code.
  if (At(line, k) == kCtrlF) {
    ++k;
    CallerCode(At(line, k), piece);
  }
  if (At(line, k) == kCtrlK) {
    ++k;
    k = KitCode(line, k, piece);
  }
  if (At(line, k) == kEsc) {
    if (ClearsScreen(line, k)) {
      k += 3;
      piece.Clear();
      ClearScreen();
    } else {
      piece.Set("\x1b");
    }
  }
  if (At(line, k) == kCtrlW) {
    platform::SystemClock().Delay(1000);
    piece.Clear();
  }
  if (k + 1 >= line.size()) piece.Append("\r\n");
  PathRun(piece.View());
  return k;
}

// One line of the file, its codes acted on; true when the display stops.
// Text between codes goes out in runs, the line end with the last one;
// one character at a time, each is taken as a code would be.
bool ShowFileLine(std::string& line, Display& display, ShowPiece& piece) {
  if (line.empty()) {
    PathRun("\r\n");
    return false;
  }
  const size_t size = line.size();
  line += "\r\n";
  const std::string_view text = std::string_view(line).substr(0, size);
  const bool runs = OutputInBlocks();
  size_t run = 0;  // where the text not yet sent starts
  for (size_t k = runs ? NextCode(text, 0) : 0; k < size; k = runs ? NextCode(text, k + 1) : k + 1) {
    PathRun(text.substr(run, k - run));
    k = ShowCode(text, k, display, piece);
    run = k + 1;
  }
  // After text, the line end goes with it; a code at the end sent its own.
  if (run < size) PathRun(std::string_view(line).substr(run));
  if (display.promptColour != 0 && display.pageCount >= kPageLength && !display.pagingSuppressed) {
    display.pageCount = 0;
    if (display.pauseMode != 0 && Pause(display)) return true;
  }
  return false;
}

}  // namespace

void ShowFile(uint8_t textColour, uint8_t pauseMode, uint8_t promptColour, std::string_view fileName,
              std::string_view directory) {
  Display display{textColour > 15 ? uint8_t{0} : textColour, pauseMode > 2 ? uint8_t{0} : pauseMode,
                  promptColour > 15 ? uint8_t{0} : promptColour};
  if (Console.statusOn) ShowStatus();

  std::string prefix(directory);
  if (!prefix.empty() && !platform::IsDirSeparator(prefix.back())) prefix += platform::kDirSeparator;
  std::string name(fileName);
  if (name.find('.') == std::string::npos) {
    // An ANSI screen brings its own colours and is never paused.
    if (CallerInfo.Ansi == 1 && platform::CanOpenForReading(platform::UpperCased(prefix + name + ".ANS"))) {
      name += ".ANS";
      display = Display{0, 0, 0};
    } else {
      name += ".ASC";
    }
  }
  const std::string path = platform::UpperCased(prefix + name);

  // A FIFO or a device (a screen linked to /dev/zero) would hold the door
  // in a read that never ends: only a regular file is shown. A link of
  // anyone but root, the door's user or the home's owner (a member of the
  // node's group who put it in place of the home's screen), or to a file of
  // anyone else, is not followed: its reason goes to the sysop only.
  platform::TextFile file;
  platform::Refusal refusal;
  const bool opened = file.OpenTrusted(path, refusal);
  if (!opened && refusal) {
    ShowText(platform::kBlue, "ShowFile Error: not shown: ");
    ShowLine(platform::kMagenta, path);
    std::string where;
    if (!refusal.path.starts_with('/') && platform::GetCurrentDir(where)) refusal.path = where + "/" + refusal.path;
    platform::ReportErrorAtEnd("ShowFile Error: " + refusal.Line());
    return;
  }
  if (!opened) {
    ShowText(platform::kBlue, "ShowFile Error: missing file: ");
    ShowLine(platform::kMagenta, path);
    // The sysop learns of it too; a line on a terminal the door is painting
    // would only spoil the picture, which shows it already.
    if (platform::ErrorsGoToLog() || !platform::HostTerminalActive()) {
      std::string where;
      if (!path.starts_with('/') && platform::GetCurrentDir(where)) where += '/';
      platform::ReportError("ShowFile Error: missing file: " + where + path);
    }
    return;
  }
  if (display.textColour != 0) SetTextColour(display.textColour);

  // Screen lines are taken whole: ANSI art often runs past 255 bytes.
  std::string line;
  ShowPiece piece;
  int linesSinceLook = 0;
  while (file.ReadLine(line)) {
    // A chat or a hang-up the sysop asked for while the file is shown,
    // acted on between its lines.
    if (++linesSinceLook == kLinesPerKeyLook) {
      linesSinceLook = 0;
      LookForSysopCommands();
    } else {
      CheckSysopCommands();
    }
    ++display.pageCount;
    if (ShowFileLine(line, display, piece)) {
      file.Close();
      return;
    }
  }
  file.Close();
  if (Console.statusOn) ShowStatus();
}

}  // namespace kit
