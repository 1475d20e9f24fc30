#include "door/read_wall.h"

#include <cstdint>
#include <string>

#include "config/record/wall_config.h"
#include "door/utility.h"
#include "door/wall_busy.h"
#include "door/wall_search.h"
#include "kit/base/caller.h"
#include "kit/bbs/show_file.h"
#include "kit/term/console.h"
#include "kit/term/input.h"
#include "kit/term/text_routines.h"
#include "kit/term/watch.h"
#include "platform/files/files.h"
#include "wall/entry_layout.h"
#include "wall/wall_entry.h"
#include "wall/wall_file.h"
#include "wall/wall_paths.h"
#include "wall/wall_reader.h"

namespace {

constexpr uint8_t kBlack = 0;

// The entry goes to the caller and the local screen alike.
class CallerPen : public EntryPen {
 public:
  void Text(uint8_t back, uint8_t fore, std::string_view text) override { ShowText(back, fore, 0, text); }
  void Line(uint8_t back, uint8_t fore, std::string_view text) override { ShowLine(back, fore, 0, text); }
  void NewLine() override { ::NewLine(); }
};

bool MayErase() {
  return CallerInfo.SecurityKnown && static_cast<int32_t>(CallerInfo.SecurityLevel) >= WallConfig.SysopLevel;
}

void ShowEntry(const WallEntry& entry, uint16_t number) {
  bool ansi = CallerInfo.Ansi == 1;
  if (ansi) {
    ShowFile(4, 0, 0, "scbkg", "");
    GotoXY(1, 1);
  }
  SetColor(kEntryBack, kEntryFore, 0);
  CallerPen pen;
  DrawEntry(pen, entry, number, ansi);
  if (ansi) GotoXY(14, 1);
}

// The caller's choice after an entry; false when the screen ends: the
// caller quit, or the wall stayed busy.
bool OfferChoice(const WallEntry& entry, uint32_t position) {
  bool mayErase = MayErase();
  ShowText(kBlack, 7, 0, "<ENTER> for next entry,");
  if (mayErase) ShowText(kBlack, 7, 0, " <E> to erase current entry,");
  ShowText(kBlack, 7, 0, " <Q> to quit:");
  char key = UpCase(GetKey());
  NewLine();
  NewLine();
  if (key == 'Q') return false;
  if (key == 'E' && mayErase) {
    switch (EraseEntry(position, entry, kCallerLockWatch)) {
      case EraseResult::kErased: ShowLine(kBlack, 7, 1, "Entry erased!"); break;
      case EraseResult::kGone: ShowLine(kBlack, 7, 1, "Entry changed or gone: not erased."); break;
      case EraseResult::kBusy: TellWallBusy(); return false;
    }
  }
  return true;
}

}  // namespace

void ReadWall() {
  NewLine();
  if (!platform::CanOpenForReading(kWallName)) {
    ShowLine(kBlack, 15, 0, "There's nothing on the wall yet!");
    ShowLine(kBlack, 13, 0, "A)dd to the wall from the main menu and get it started!");
    PressAnyKey("Press any key...", 7);
    return;
  }
  ShowLine(kBlack, 12, 0, "Do you want to read (A)ll entries or (S)earch for an entry? [A/s/?]");
  char key;
  do key = UpCase(GetKey());
  while (key != 'A' && key != 'S' && key != '\r');
  bool searching = key == 'S';
  SearchMode mode = SearchMode::kText;
  std::string searchText;
  if (searching) mode = AskSearchMode(searchText);

  ClearScreen();
  WallReader wall;
  wall.Open();
  uint32_t position = 0;  // of the record last read, from 1
  while (const WallEntry* entry = wall.Next()) {
    ++position;
    if (searching && !EntryMatches(*entry, mode, searchText)) continue;
    ShowEntry(*entry, static_cast<uint16_t>(position));
    if (!OfferChoice(*entry, position)) {
      wall.Close();
      return;
    }
    // The caller took a while: what other nodes did meanwhile counts.
    wall.ReadAfresh();
  }
  NewLine();
  ShowText(kBlack, 7, 0, "That's it!  Press any key:");
  GetKey();
  wall.Close();
}
