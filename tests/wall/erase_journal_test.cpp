// SPDX-License-Identifier: Apache-2.0
// The erase journal: a door's erase adds the entry as it was, only where
// the FTN export made the journal, never through a link put in its place,
// and past its bound only counted; export reads it and empties it.
#include "wall/erase_journal.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "wall/held_wall.h"
#include "wall/wall_file.h"
#include "wall/wall_paths.h"
#include "wall_world.h"

// Plays both sides of the erase journal: the door's side through EraseEntry, the export's through
// MakeJournal and Taken. A test writes a wall, makes the journal, erases entries, then takes the
// journal and looks at what was noted, what was only counted and what stayed on the wall.
// MakeJournal must come before the erases that are to be noted, since an erase alone makes no
// journal.
class EraseJournalTest : public WallWorld {
 protected:
  // The journal as export makes it, with what it held before, if anything.
  void MakeJournal(const std::vector<wall::WallEntry>& held = {}) {
    platform::DosFile file;
    wall::HeldWall wall(wall::WallPath(), kTestWatch, wall::WallWant::kExisting, file);
    ASSERT_EQ(wall.State(), wall::WallHold::kHeld);
    // Building the ErasedJournal under the held wall is what makes the file; earlier records, if
    // given, are written over it afterwards as raw bytes.
    EXPECT_EQ(wall::ErasedJournal(wall.Dir(), file).Count(), 0u);
    file.Close();
    if (!held.empty()) WriteWall(held, wall::kErasedName);
  }
  std::vector<wall::WallEntry> Taken() {
    platform::DosFile file;
    wall::HeldWall wall(wall::WallPath(), kTestWatch, wall::WallWant::kExisting, file);
    std::vector<wall::WallEntry> taken;
    {
      // The inner scope ends the journal before ClearErased works on the same `file`. Reading and
      // clearing happen under one hold of the wall, so no erase can slip in between and be cleared
      // unread.
      wall::ErasedJournal journal(wall.Dir(), file);
      for (uint32_t i = 0; i < journal.Count(); ++i) taken.push_back(journal.At(i));
      untold = journal.Untold();
    }
    wall::ClearErased(wall.Dir(), file);
    file.Close();
    return taken;
  }
  uint32_t untold = 0;  // of the last Taken
};

TEST_F(EraseJournalTest, AnEraseIsNotedOnlyWhereExportMadeTheJournal) {
  std::vector<wall::WallEntry> entries = Numbered(3);
  WriteWall(entries);
  ASSERT_EQ(wall::EraseEntry(1, entries[0], kTestWatch), wall::EraseResult::kErased);
  EXPECT_FALSE(Exists(wall::kErasedName)) << "no FTN export, no journal";

  MakeJournal();
  EXPECT_EQ(Bytes(wall::kErasedName), "");
  // Entry 3 goes before entry 2, so the checks below show that the journal keeps the order of the
  // erases and not that of the wall.
  ASSERT_EQ(wall::EraseEntry(3, entries[2], kTestWatch), wall::EraseResult::kErased);
  ASSERT_EQ(wall::EraseEntry(2, entries[1], kTestWatch), wall::EraseResult::kErased);
  std::vector<wall::WallEntry> taken = Taken();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].Lines[0].View(), "entry 3");
  EXPECT_EQ(taken[0].Author.View(), "JOHN SMITH") << "as it was before its mark";
  EXPECT_EQ(taken[1].Lines[0].View(), "entry 2");
  EXPECT_EQ(Bytes(wall::kErasedName), "") << "emptied once taken";
  EXPECT_TRUE(Taken().empty());
}

TEST_F(EraseJournalTest, PastItsBoundAnEraseIsCountedAndALinkInItsPlaceTakesNothing) {
  std::vector<wall::WallEntry> entries = Numbered(3);
  WriteWall(entries);
  MakeJournal();
  // Full: a sparse file of kMostErased records.
  std::filesystem::resize_file(wall::kErasedName, uint64_t{wall::kMostErased} * sizeof(wall::WallEntry));
  ASSERT_EQ(wall::EraseEntry(1, entries[0], kTestWatch), wall::EraseResult::kErased);
  ASSERT_EQ(wall::EraseEntry(2, entries[1], kTestWatch), wall::EraseResult::kErased);
  {
    platform::Directory here;
    platform::Refusal refusal;
    ASSERT_TRUE(here.OpenTrusted(".", refusal));
    EXPECT_EQ(wall::UntoldErasures(here), 2u);
  }
  // The two erases past the bound added no record: the count stays at kMostErased and both appear
  // in `untold`.
  EXPECT_EQ(Taken().size(), wall::kMostErased);
  EXPECT_EQ(untold, 2u) << "counted, not lost without a word";
  EXPECT_TRUE(Taken().empty());
  EXPECT_EQ(untold, 0u);

  std::filesystem::remove(wall::kErasedName);
  WriteBytes("victim", "the victim's own bytes");
  std::filesystem::create_symlink("victim", wall::kErasedName);
  ASSERT_EQ(wall::EraseEntry(3, entries[2], kTestWatch), wall::EraseResult::kErased);
  EXPECT_EQ(Bytes("victim"), "the victim's own bytes");
  // All three names are still there because an erase marks the author and leaves the record in
  // place.
  EXPECT_EQ(Names(), (std::vector<std::string>{"entry 1", "entry 2", "entry 3"}));
  EXPECT_TRUE(Taken().empty()) << "and export puts a journal of its own in the link's place";
  EXPECT_FALSE(std::filesystem::is_symlink(wall::kErasedName));
  EXPECT_EQ(Bytes("victim"), "the victim's own bytes");
}
