// SPDX-License-Identifier: Apache-2.0
#include "door/write_entry.h"

#include <string>

#include "door/utility.h"
#include "door/wall_busy.h"
#include "kit/base/caller.h"
#include "kit/bbs/show_file.h"
#include "kit/term/console.h"
#include "kit/term/input.h"
#include "wall/wall_entry.h"
#include "wall/wall_file.h"

namespace {


void ShowHeading() {
  if (CallerInfo.Ansi == 1) {
    ShowFile(4, 0, 0, "scbkg", "");
    GotoXY(1, 1);
  } else {
    ClearScreen();
  }
  ShowLine(Colour{kWhite, kRed}, "Writing on the Wall");
  ShowLine(Colour{kLightGrey, kRed}, "--------------------");
  NewLine();
  ShowLine(Colour{kLightGrey, kRed}, "EXPRESS YOURSELF!  Write up to 10 lines.  Automatic wordwrap.");
  ShowLine(Colour{kYellow, kRed}, "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
  SetColor(Colour{kWhite, kRed});
}

// False when the caller abandoned the entry with an empty first line.
bool TypeLines(wall::WallEntry& entry) {
  for (auto& line : entry.Lines) {
    ShowText(Colour{kLightGrey, kRed}, "-> ");
    std::string text = InputWrapped(75, 5, kWhite);
    line = text;  // a 76th character without a space before it was shown but is not kept
    if (&line == &entry.Lines[0] && text.empty()) return false;
    if (text.empty()) break;
  }
  // A word carried past the tenth line belongs to no line; it must not
  // start the next entry.
  WrapCarry = "";
  return true;
}

}  // namespace

uint8_t EntriesWritten = 0;

void WriteEntry() {
  if (EntriesWritten >= kMostEntriesAVisit) {
    ShowLine(kWhite,
             "You've written " + std::to_string(kMostEntriesAVisit) + " entries on this visit, the most the wall takes!");
    PressAnyKey("Press any key...", kLightGrey);
    return;
  }
  wall::WallEntry entry = {};  // the bytes after each text are written as zeros
  if (!wall::PrepareWall(kCallerLockWatch)) {
    TellWallBusy();
    return;
  }
  ShowHeading();
  entry.Date = DateStamp('/');
  if (!TypeLines(entry)) return;
  NewLine();
  GotoXY(5, 14);
  if (AskYesNo("Do you want to keep this entry? (Y/N)", kYellow) == 'N') return;
  if (AskYesNo("Would you like to remain anonymous? (Y/N)", kYellow) == 'Y')
    entry.Author = wall::kAnonymousAuthor;
  else
    entry.Author = CallerInfo.UserName.View();
  if (!wall::AppendEntry(entry, kCallerLockWatch)) {
    TellWallBusy();
    return;
  }
  ++EntriesWritten;
}
