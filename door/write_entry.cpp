// SPDX-License-Identifier: Apache-2.0
#include "door/write_entry.h"

#include <string>

#include "door/wall_busy.h"
#include "kit/base/caller.h"
#include "kit/bbs/show_file.h"
#include "kit/term/console.h"
#include "kit/term/input.h"
#include "wall/entry_date.h"
#include "wall/wall_entry.h"
#include "wall/wall_file.h"

namespace door {

namespace {


void ShowHeading() {
  if (kit::CallerInfo.Ansi == 1) {
    kit::ShowFile(4, 0, 0, "scbkg", "");
    kit::GotoXY(1, 1);
  } else {
    kit::ClearScreen();
  }
  kit::ShowLine(platform::Colour{platform::kWhite, platform::kRed}, "Writing on the Wall");
  kit::ShowLine(platform::Colour{platform::kLightGrey, platform::kRed}, "--------------------");
  kit::NewLine();
  kit::ShowLine(platform::Colour{platform::kLightGrey, platform::kRed},
                "EXPRESS YOURSELF!  Write up to 10 lines.  Automatic wordwrap.");
  kit::ShowLine(platform::Colour{platform::kYellow, platform::kRed},
                "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
  kit::SetColor(platform::Colour{platform::kWhite, platform::kRed});
}

// False when the caller abandoned the entry with an empty first line.
bool TypeLines(wall::WallEntry& entry) {
  for (auto& line : entry.Lines) {
    kit::ShowText(platform::Colour{platform::kLightGrey, platform::kRed}, "-> ");
    std::string text = kit::InputWrapped(75, 5, platform::kWhite);
    line = text;  // a 76th character without a space before it was shown but is not kept
    if (&line == &entry.Lines[0] && text.empty()) return false;
    if (text.empty()) break;
  }
  // A word carried past the tenth line belongs to no line; it must not
  // start the next entry.
  kit::DropWrapCarry();
  return true;
}

}  // namespace

uint8_t EntriesWritten = 0;

void WriteEntry() {
  if (EntriesWritten >= kMostEntriesAVisit) {
    kit::ShowLine(platform::kWhite, "You've written " + std::to_string(kMostEntriesAVisit) +
                                        " entries on this visit, the most the wall takes!");
    kit::PressAnyKey("Press any key...", platform::kLightGrey);
    return;
  }
  wall::WallEntry entry = {};  // the bytes after each text are written as zeros
  if (!wall::PrepareWall(kCallerLockWatch)) {
    TellWallBusy();
    return;
  }
  ShowHeading();
  entry.Date = wall::TodaysEntryDate();
  if (!TypeLines(entry)) return;
  kit::NewLine();
  kit::GotoXY(5, 14);
  if (kit::AskYesNo("Do you want to keep this entry? (Y/N)", platform::kYellow) == 'N') return;
  if (kit::AskYesNo("Would you like to remain anonymous? (Y/N)", platform::kYellow) == 'Y')
    entry.Author = wall::kAnonymousAuthor;
  else
    entry.Author = kit::CallerInfo.UserName.View();
  if (!wall::AppendEntry(entry, kCallerLockWatch)) {
    TellWallBusy();
    return;
  }
  ++EntriesWritten;
}

}  // namespace door
