// SPDX-License-Identifier: Apache-2.0
#include "kit/term/status.h"

#include <string>

#include "kit/base/caller.h"
#include "kit/term/console.h"
#include "kit/term/text_routines.h"
#include "kit/term/video.h"
#include "kit/term/watch.h"
#include "platform/screen/text_screen.h"

namespace kit {

StatusLineState StatusLine;

namespace {

constexpr size_t kLineWidth = 78;
constexpr uint8_t kStatusAttr = 0x70;  // black on light grey
constexpr int kTopLine = 24;
constexpr int kBottomLine = 25;
constexpr uint8_t kStatusOffPage = 10;

// The field texts of one redraw.
struct MacroFields {
  std::string timeLeft;  // ~R
  std::string security;  // ~S
  std::string clock;     // ~C
  std::string ansi;      // ~A
  std::string baud;      // ~B
};

std::string LeftJustified(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// The speed alone: what stands before the first blank, nothing when the
// text begins with one.
std::string BeforeFirstBlank(std::string_view text) { return std::string(text.substr(0, text.find(' '))); }

MacroFields BuildFields() {
  MacroFields f;
  f.timeLeft = LeftJustified(std::to_string(CallerInfo.TimeLeft) + " Min", 8);
  f.security = LeftJustified(std::to_string(CallerInfo.SecurityLevel), 5);
  f.clock = TimeText().substr(0, 5);
  f.ansi = CallerInfo.Ansi == 1 ? "[ANSI]" : "      ";
  f.baud = LeftJustified(BeforeFirstBlank(ProperName(CallerInfo.BaudText)) + " Bps", 10);
  return f;
}

void RebuildPage3() {
  StatusLine.top[3] = "Program started on: " + CallerInfo.StartDate.Str() + " at " +
                 std::string(CallerInfo.StartTime.View().substr(0, 5)) + "   Current Time : ~C   ~R Left";
  StatusLine.bottom[3] = std::string("Flags:  A:[        ]  B:[        ]  C:[        ]  D:[        ]   [Snoop ") +
                    (Console.snoop ? "ON" : "OFF") + "]";
}

const std::string* FieldFor(char letter, const MacroFields& f) {
  switch (letter) {
    case 'R': return &f.timeLeft;
    case 'S': return &f.security;
    case 'C': return &f.clock;
    case 'A': return &f.ansi;
    case 'B': return &f.baud;
    default: return nullptr;
  }
}

// Each pass takes away the first tilde, by a field or by "?", so the
// expansion always ends.
std::string Expand(std::string_view stored, const MacroFields& fields) {
  std::string line(stored);
  for (size_t at = line.find('~'); at != std::string::npos; at = line.find('~')) {
    // In this order, each test looking at what the one before left.
    for (char letter : {'R', 'S', 'C', 'A', 'B'}) {
      if (at + 1 < line.size() && line[at] == '~' && line[at + 1] == letter) {
        line.replace(at, 2, *FieldFor(letter, fields));
        if (line.size() > kLineWidth) line.resize(kLineWidth);
      }
    }
    if (at < line.size() && line[at] == '~') line[at] = '?';
  }
  return line;
}

void RedrawIfOn() {
  if (Console.statusOn) ShowStatus();
}

void StatusKey(const SysopKey& key, uint16_t code) {
  switch (key.action) {
    case SysopAction::kStatusPage:
      // F1-F9 a page, F10 (the tenth) the status line off.
      SetStatusPage(static_cast<uint8_t>(PlaceInRun(key, code) + 1));
      break;
    case SysopAction::kSnoop:
      Console.snoop = CallerInfo.LocalMode ? true : !Console.snoop;
      ShowStatus();  // even while the status line is off
      break;
    default: break;  // the time keys are the watch's, those that act at any moment the sysop's commands
  }
}

}  // namespace

void ShowStatus() {
  platform::TextScreen& screen = platform::Screen();
  const int col = screen.cursorCol;
  const int row = screen.cursorRow;
  while (screen.cursorRow >= kTopLine) GuardStatus();
  DrawBox(1, kTopLine, 80, kBottomLine, platform::Colour{platform::kBlack, platform::kLightGrey});
  MacroFields fields = BuildFields();
  RebuildPage3();
  // A page outside 1-10 has no texts: it shows as two empty lines.
  if (StatusLine.page >= 1 && StatusLine.page <= 10) {
    const std::string top =
        StatusLine.note.Length() > 0 ? StatusLine.note.Str() : Expand(StatusLine.top[StatusLine.page], fields);
    WriteAt(2, kTopLine, kStatusAttr, top);
    WriteAt(2, kBottomLine, kStatusAttr, Expand(StatusLine.bottom[StatusLine.page], fields));
  }
  screen.cursorCol = col;
  screen.cursorRow = row;
}

void SetStatusPage(uint8_t page) {
  Console.statusOn = true;
  StatusLine.page = page;
  if (page == kStatusOffPage) {
    Console.statusOn = false;
    FillArea(1, 24, 80, 25, platform::kLightGrey);  // the cursor stays where it is
  }
  if (Console.statusOn) ShowStatus();
}

void SetStatusInfo() {
  const std::string name = ProperName(CallerInfo.UserName);
  const std::string place = ProperName(CallerInfo.Location);
  const int filler =
      50 - static_cast<int>(CallerInfo.Location.Length()) - static_cast<int>(CallerInfo.UserName.Length());
  StatusLine.top[1] = name + " of " + place + " at ~B" + RepeatChar(static_cast<int16_t>(filler), ' ') + "[Line " +
                 CallerInfo.NodeNumber.Str() + "]";
  StatusLine.bottom[1] = "Security: ~S  Time : ~R     ~A              " + std::string(20, ' ');
  StatusLine.top[2] = "BBS Name:   " + ProperName(CallerInfo.BbsName);
  StatusLine.bottom[2] = "Sysop Name: " + ProperName(CallerInfo.SysopName);
}

void ResetStatus() {
  RegisterStatusSlot(StatusSlot{RedrawIfOn, StatusKey});
  StatusLine = StatusLineState{};
}

}  // namespace kit
