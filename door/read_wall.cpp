// SPDX-License-Identifier: Apache-2.0
#include "door/read_wall.h"

#include <cstdint>
#include <string>

#include "config/record/wall_config.h"
#include "door/wall_busy.h"
#include "door/wall_search.h"
#include "kit/base/caller.h"
#include "kit/bbs/show_file.h"
#include "kit/term/console.h"
#include "kit/term/input.h"
#include "kit/term/text_routines.h"
#include "kit/term/watch.h"
#include "platform/files/files.h"
#include "platform/text/shown_text.h"
#include "wall/entry_layout.h"
#include "wall/wall_match.h"
#include "wall/wall_entry.h"
#include "wall/wall_file.h"
#include "wall/wall_paths.h"
#include "wall/wall_reader.h"

namespace door {

namespace {


// The entry goes to the caller and the local screen alike.
class CallerPen : public wall::EntryPen {
 public:
  void Text(uint8_t back, uint8_t fore, std::string_view text) override {
    kit::ShowText(platform::Colour{fore, back}, text);
  }
  void Line(uint8_t back, uint8_t fore, std::string_view text) override {
    kit::ShowLine(platform::Colour{fore, back}, text);
  }
  void NewLine() override { kit::NewLine(); }
};

bool MayErase() {
  return kit::CallerInfo.SecurityKnown &&
         static_cast<int32_t>(kit::CallerInfo.SecurityLevel) >= config::WallConfig.SysopLevel;
}

void ShowEntry(const wall::WallEntry& entry, uint32_t number) {
  bool ansi = kit::CallerInfo.Ansi == 1;
  if (ansi) {
    kit::ShowFile(4, 0, 0, "scbkg", "");
    kit::GotoXY(1, 1);
  }
  kit::SetColor(platform::Colour{wall::kEntryFore, wall::kEntryBack});
  CallerPen pen;
  wall::DrawEntry(pen, entry, number, ansi);
  if (ansi) kit::GotoXY(1, 14);
}

// The caller's choice after an entry; false when the screen ends: the
// caller quit, or the wall stayed busy.
bool OfferChoice(const wall::WallEntry& entry, uint32_t position) {
  bool mayErase = MayErase();
  kit::ShowText(platform::kLightGrey, "<ENTER> for next entry,");
  if (mayErase) kit::ShowText(platform::kLightGrey, " <E> to erase current entry,");
  kit::ShowText(platform::kLightGrey, " <Q> to quit:");
  char key = platform::UpCase(kit::GetKey());
  kit::NewLine();
  kit::NewLine();
  if (key == 'Q') return false;
  if (key == 'E' && mayErase) {
    switch (wall::EraseEntry(position, entry, kCallerLockWatch)) {
      case wall::EraseResult::kErased:
        kit::ShowLine(platform::Colour{platform::kLightGrey, platform::kBlack, true}, "Entry erased!");
        break;
      case wall::EraseResult::kGone:
        kit::ShowLine(platform::Colour{platform::kLightGrey, platform::kBlack, true},
                      "Entry changed or gone: not erased.");
        break;
      case wall::EraseResult::kBusy: TellWallBusy(); return false;
    }
  }
  return true;
}

}  // namespace

void ReadWall() {
  kit::NewLine();
  // Nothing there is an empty wall; a wall that is there but no regular
  // file (a directory, a FIFO) or cannot be read ends the door with its
  // run-time error, as the writers' do, never passes for an empty one.
  if (platform::KindOf(wall::WallPath()) == platform::EntryKind::kNone) {
    kit::ShowLine(platform::kWhite, "There's nothing on the wall yet!");
    kit::ShowLine(platform::kLightMagenta, "A)dd to the wall from the main menu and get it started!");
    kit::PressAnyKey("Press any key...", platform::kLightGrey);
    return;
  }
  kit::ShowLine(platform::kLightRed, "Do you want to read (A)ll entries or (S)earch for an entry? [A/s/?]");
  char key;
  do key = platform::UpCase(kit::GetKey());
  while (key != 'A' && key != 'S' && key != '\r');
  bool searching = key == 'S';
  wall::SearchMode mode = wall::SearchMode::kText;
  std::string searchText;
  if (searching) mode = AskSearchMode(searchText);

  kit::ClearScreen();
  wall::WallReader wall;
  wall.Open();
  // The record last read, from 1: the number shown is the entry's place in
  // the file, as scrawl-wall numbers it, so that the sysop erases the entry
  // a caller names.
  uint32_t position = 0;
  // The search starts a line for every entry it examines; those of a run
  // of entries that do not fit go out together, before whatever comes next
  // and before a read of the file, which may end the program.
  int examined = 0;
  for (;;) {
    if (!wall.HoldsNext()) {
      kit::NewLines(examined);
      examined = 0;
    }
    const wall::WallEntry* entry = wall.Next();
    if (entry == nullptr) break;
    ++position;
    // An erased entry waits in the file for the next trim, but nobody reads
    // it from the moment it was erased: it is neither shown nor examined.
    if (wall::IsErased(*entry)) continue;
    if (searching) {
      ++examined;
      if (!wall::EntryFits(*entry, mode, searchText)) continue;
      kit::NewLines(examined);
      examined = 0;
    }
    ShowEntry(*entry, position);
    if (!OfferChoice(*entry, position)) {
      wall.Close();
      return;
    }
    // The caller took a while: what other nodes did meanwhile counts.
    wall.ReadAfresh();
  }
  kit::NewLine();
  kit::ShowText(platform::kLightGrey, "That's it!  Press any key:");
  kit::GetKey();
  wall.Close();
}

}  // namespace door
