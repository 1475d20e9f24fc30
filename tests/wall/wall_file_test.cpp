// SPDX-License-Identifier: Apache-2.0
#include "wall/wall_file.h"
#include "wall/wall_reader.h"

#include <gtest/gtest.h>

#include "wall/trim_wall.h"
#include "wall_world.h"

// Checks the stored form of a wall and the operations on it: prepare, append, read and erase. Most
// tests write a wall as raw bytes, run one operation, and compare the bytes or the entry names
// afterwards. Other nodes are played in the same process, by an append, an erase or a trim placed
// between two steps of the one under test. An erase is given both a 1-based position and the entry
// as it was seen, and the tests show that the entry decides.
class WallFileTest : public WallWorld {};

TEST_F(WallFileTest, RecordLayoutIsTheStoredOne) {
  wall::WallEntry entry = Entry("first line", "Mary-Ann O'Neil", "12/31/93");
  entry.Lines[9] = "tenth";
  wall::AppendEntry(entry, kTestWatch);

  std::string bytes = Bytes("scrawl.dat");
  // Ten lines of 76 bytes, a length byte and 75 characters each, take 760; the author starts
  // there, the date at 811, and its 9 bytes end the record at 820. The tenth line is at 9 * 76 =
  // 684.
  ASSERT_EQ(bytes.size(), 820u);
  // The length byte and the text are separate literals because a hex escape takes in every hex
  // digit that follows, here the "f" of "first".
  EXPECT_EQ(bytes.substr(0, 11), std::string("\x0A" "first line"));
  EXPECT_EQ(bytes[76], '\0') << "line 2 is empty";
  EXPECT_EQ(bytes.substr(684, 6), std::string("\x05" "tenth"));
  EXPECT_EQ(bytes.substr(760, 16), std::string("\x0F" "Mary-Ann O'Neil"));
  EXPECT_EQ(bytes.substr(811, 9), std::string("\x08" "12/31/93"));
}

TEST_F(WallFileTest, PrepareCreatesAnEmptyWallOnlyWhenThereIsNone) {
  wall::PrepareWall(kTestWatch);
  EXPECT_EQ(Bytes("scrawl.dat"), "");
  WriteWall(Numbered(2));
  wall::PrepareWall(kTestWatch);
  EXPECT_EQ(Names(), NumberedNames(1, 2));
}

TEST_F(WallFileTest, AppendAddsAfterTheLastRecordAndCreatesAMissingWall) {
  wall::AppendEntry(Entry("entry 1"), kTestWatch);
  wall::AppendEntry(Entry("entry 2"), kTestWatch);
  EXPECT_EQ(Names(), NumberedNames(1, 2));
}

TEST_F(WallFileTest, AppendOverwritesATornLastRecord) {
  WriteWall(Numbered(2));
  WriteBytes("scrawl.dat", Bytes("scrawl.dat") + std::string(500, 'z'));
  wall::AppendEntry(Entry("entry 3"), kTestWatch);
  // The third record goes to offset 2 * 820 = 1640 and its 820 bytes cover the 500 torn ones, so
  // none are left behind it.
  EXPECT_EQ(Bytes("scrawl.dat").size(), 3 * 820u);
  EXPECT_EQ(Names(), NumberedNames(1, 3));
}

TEST_F(WallFileTest, ReadingSkipsATornRecordAndSeesLaterAppends) {
  WriteWall(Numbered(2));
  WriteBytes("scrawl.dat", Bytes("scrawl.dat") + std::string(100, 'z'));
  wall::WallReader wall;
  wall.Open();
  const wall::WallEntry* entry = wall.Next();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Lines[0], "entry 1");
  ASSERT_NE(wall.Next(), nullptr);
  EXPECT_EQ(wall.Next(), nullptr) << "the torn record is not read";

  wall::AppendEntry(Entry("entry 3"), kTestWatch);  // another node, while this one reads
  // A null from Next is not final: the append has put a whole record where the torn bytes were,
  // and the same reader now finds it.
  entry = wall.Next();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Lines[0], "entry 3");
  EXPECT_EQ(wall.Next(), nullptr);
  wall.Close();
}

TEST_F(WallFileTest, ReadingInBlocksGivesEveryRecordOnceAndReadsAfreshAfterAWait) {
  // Records on both sides of block ends.
  const int count = 2 * static_cast<int>(wall::kWallBlockRecords) + 3;
  std::vector<wall::WallEntry> entries = Numbered(count);
  WriteWall(entries);
  wall::WallReader wall;
  wall.Open();
  std::vector<std::string> read;
  for (int n = 1; n <= 5; ++n) read.push_back(wall.Next()->Lines[0].Str());
  // Another node erases entry 6 while the caller looks at entry 5.
  ASSERT_EQ(wall::EraseEntry(6, entries[5], kTestWatch), wall::EraseResult::kErased);
  // Without this the reader could hand out entry 6 from a block it had read before the erase.
  wall.ReadAfresh();
  const wall::WallEntry* sixth = wall.Next();
  ASSERT_NE(sixth, nullptr);
  EXPECT_TRUE(wall::IsErased(*sixth)) << "the record read after the wait is the one on disk";
  read.push_back(sixth->Lines[0].Str());
  while (const wall::WallEntry* entry = wall.Next()) read.push_back(entry->Lines[0].Str());
  wall.Close();
  EXPECT_EQ(read, NumberedNames(1, count));
}

TEST_F(WallFileTest, EraseMarksOnlyTheAuthorOfTheEntrySeen) {
  std::vector<wall::WallEntry> wall = Numbered(3);
  WriteWall(wall);
  ASSERT_EQ(wall::EraseEntry(2, wall[1], kTestWatch), wall::EraseResult::kErased);

  std::vector<wall::WallEntry> after = ReadWallFile();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[1].Author, "<KILL>");
  // The local copy gets the same mark, so comparing the whole file shows that no other byte of the
  // three records changed.
  wall[1].Author = wall::KillMark;
  EXPECT_EQ(Bytes("scrawl.dat"), std::string(reinterpret_cast<const char*>(wall.data()), 3 * sizeof(wall::WallEntry)));
}

TEST_F(WallFileTest, EraseFollowsAnEntryThatATrimMoved) {
  std::vector<wall::WallEntry> wall = Numbered(4);
  wall[0].Author = wall::KillMark;
  WriteWall(wall);
  wall::WallEntry seen = wall[3];  // shown as entry #4 before another node trimmed
  Trim();

  // The wall now has three records and position 4 is past its end; the entry is found by its
  // content, at index 2.
  ASSERT_EQ(wall::EraseEntry(4, seen, kTestWatch), wall::EraseResult::kErased);
  std::vector<wall::WallEntry> after = ReadWallFile();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[2].Lines[0], "entry 4");
  EXPECT_EQ(after[2].Author, "<KILL>");
  EXPECT_EQ(after[0].Author, "JOHN SMITH");
  EXPECT_EQ(after[1].Author, "JOHN SMITH");
}

TEST_F(WallFileTest, EraseFindsAMovedEntryBeyondTheFirstBlock) {
  const uint32_t block = wall::kWallBlockRecords;
  std::vector<wall::WallEntry> wall = Numbered(static_cast<int>(3 * block));
  for (uint32_t i = 0; i < block / 2; ++i) wall[i].Author = wall::KillMark;
  WriteWall(wall);
  wall::WallEntry seen = wall[2 * block + 7];
  // The erased half block stood in front, so index 2 * block + 7 drops by block / 2. Were a block
  // 10 records, index 27 would become 22.
  Trim();  // by another node: the entry moves half a block up

  ASSERT_EQ(wall::EraseEntry(2 * block + 8, seen, kTestWatch), wall::EraseResult::kErased);
  std::vector<wall::WallEntry> after = ReadWallFile();
  ASSERT_EQ(after.size(), 3 * block - block / 2);
  for (uint32_t i = 0; i < after.size(); ++i)
    EXPECT_EQ(wall::IsErased(after[i]), i == 2 * block + 7 - block / 2) << "record " << i;
}

TEST_F(WallFileTest, EraseChangesNothingWhenTheEntryIsGone) {
  std::vector<wall::WallEntry> wall = Numbered(3);
  wall::WallEntry seen = wall[2];
  wall.pop_back();  // trimmed away by another node
  // Position 3 is filled again, but by a different entry, so an erase that trusted the position
  // alone would mark the wrong one.
  wall.push_back(Entry("written since"));
  WriteWall(wall);
  std::string before = Bytes("scrawl.dat");

  EXPECT_EQ(wall::EraseEntry(3, seen, kTestWatch), wall::EraseResult::kGone);
  EXPECT_EQ(Bytes("scrawl.dat"), before);

  std::filesystem::remove("scrawl.dat");
  EXPECT_EQ(wall::EraseEntry(1, seen, kTestWatch), wall::EraseResult::kGone);
  // Unlike an append, an erase does not create a missing wall.
  EXPECT_FALSE(Exists("scrawl.dat"));
}

TEST_F(WallFileTest, AFailedWallOpenIsARunTimeError) {
  WriteWall(Numbered(1));
  platform::SetFileFault([](platform::FileOp op, const std::string& path) {
    return op == platform::FileOp::kOpen && path.find("scrawl.dat") != std::string::npos ? EACCES : 0;
  });
  EXPECT_HALT(wall::AppendEntry(Entry("x"), kTestWatch), 5);
}
