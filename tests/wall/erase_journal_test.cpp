// SPDX-License-Identifier: Apache-2.0
// The erase journal: a door's erase adds the entry as it was, only where
// the FTN export made the journal, never through a link put in its place,
// and never past its bound; export takes it and empties it.
#include "wall/erase_journal.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "wall/held_wall.h"
#include "wall/wall_file.h"
#include "wall/wall_paths.h"
#include "wall_world.h"

class EraseJournalTest : public WallWorld {
 protected:
  // The journal as export makes it, with what it held before, if anything.
  void MakeJournal(const std::vector<WallEntry>& held = {}) {
    platform::DosFile file;
    HeldWall wall(WallPath(), kTestWatch, WallWant::kExisting, file);
    ASSERT_EQ(wall.State(), WallHold::kHeld);
    EXPECT_TRUE(TakeErased(wall.Dir(), file).empty());
    file.Close();
    if (!held.empty()) WriteWall(held, kErasedName);
  }
  std::vector<WallEntry> Taken() {
    platform::DosFile file;
    HeldWall wall(WallPath(), kTestWatch, WallWant::kExisting, file);
    std::vector<WallEntry> taken = TakeErased(wall.Dir(), file);
    ClearErased(wall.Dir(), file);
    file.Close();
    return taken;
  }
};

TEST_F(EraseJournalTest, AnEraseIsNotedOnlyWhereExportMadeTheJournal) {
  std::vector<WallEntry> entries = Numbered(3);
  WriteWall(entries);
  ASSERT_EQ(EraseEntry(1, entries[0], kTestWatch), EraseResult::kErased);
  EXPECT_FALSE(Exists(kErasedName)) << "no FTN export, no journal";

  MakeJournal();
  EXPECT_EQ(Bytes(kErasedName), "");
  ASSERT_EQ(EraseEntry(3, entries[2], kTestWatch), EraseResult::kErased);
  ASSERT_EQ(EraseEntry(2, entries[1], kTestWatch), EraseResult::kErased);
  std::vector<WallEntry> taken = Taken();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].Lines[0].View(), "entry 3");
  EXPECT_EQ(taken[0].Author.View(), "JOHN SMITH") << "as it was before its mark";
  EXPECT_EQ(taken[1].Lines[0].View(), "entry 2");
  EXPECT_EQ(Bytes(kErasedName), "") << "emptied once taken";
  EXPECT_TRUE(Taken().empty());
}

TEST_F(EraseJournalTest, ALinkInItsPlaceOrAFullJournalTakesNothing) {
  std::vector<WallEntry> entries = Numbered(2);
  WriteWall(entries);
  MakeJournal(Numbered(kMostErased));
  ASSERT_EQ(EraseEntry(1, entries[0], kTestWatch), EraseResult::kErased);
  EXPECT_EQ(Bytes(kErasedName).size(), kMostErased * sizeof(WallEntry)) << "full";

  std::filesystem::remove(kErasedName);
  WriteBytes("victim", "the victim's own bytes");
  std::filesystem::create_symlink("victim", kErasedName);
  ASSERT_EQ(EraseEntry(2, entries[1], kTestWatch), EraseResult::kErased);
  EXPECT_EQ(Bytes("victim"), "the victim's own bytes");
  EXPECT_EQ(Names(), (std::vector<std::string>{"entry 1", "entry 2"}));
  EXPECT_TRUE(Taken().empty()) << "and export puts a journal of its own in the link's place";
  EXPECT_FALSE(std::filesystem::is_symlink(kErasedName));
  EXPECT_EQ(Bytes("victim"), "the victim's own bytes");
}
