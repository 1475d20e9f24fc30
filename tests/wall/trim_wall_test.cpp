// SPDX-License-Identifier: Apache-2.0
#include "wall/trim_wall.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "wall/wall_reader.h"
#include "wall_world.h"

// Writes a wall of known entries, trims it and compares what is left, by entry names or by raw
// bytes. The live entries must survive in their old order, cut from the front to the newest
// maxEntries. Names counts only whole records, so tests that care about stray bytes also look at
// the file's size or content. The later tests turn to the file itself: its name, a link leading to
// it, its mode, and a write that fails part-way.
class TrimWallTest : public WallWorld {};

TEST_F(TrimWallTest, NoWallCreatesNoFile) {
  Trim();
  EXPECT_FALSE(Exists("scrawl.dat"));
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << "neither a wall, a lock nor a temporary file";
}

TEST_F(TrimWallTest, KeepsTheNewestLiveEntriesInOrder) {
  struct Case {
    const char* what;
    int entries;
    std::vector<int> erased;  // 1-based positions marked with the KillMark
    uint8_t maxEntries;
    // Erased entries do not use up places. In "12 with 3 erased, 5 kept" the live ones are 1, 3,
    // 4, 6, 7, 8, 9, 10 and 12, and the last five of those are 7, 8, 9, 10 and 12.
    std::vector<int> kept;
  } cases[] = {
      {"all erased", 3, {1, 2, 3}, 10, {}},
      {"MaxEntries 0", 4, {}, 0, {}},
      {"12 with 3 erased, 10 kept", 12, {2, 5, 11}, 10, {1, 3, 4, 6, 7, 8, 9, 10, 12}},
      {"12 with 3 erased, 5 kept", 12, {2, 5, 11}, 5, {7, 8, 9, 10, 12}},
      {"12 live, 10 kept", 12, {}, 10, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"nothing to drop", 5, {}, 10, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<wall::WallEntry> wall = Numbered(c.entries);
    for (int position : c.erased) wall[position - 1].Author = wall::KillMark;
    WriteWall(wall);
    maxEntries = c.maxEntries;

    Trim();

    ASSERT_TRUE(Exists("scrawl.dat")) << "an emptied wall stays as a file of 0 bytes";
    std::vector<std::string> expected;
    for (int n : c.kept) expected.push_back("entry " + std::to_string(n));
    EXPECT_EQ(Names(), expected);
    // Names would overlook a partial record at the end; the exact size does not.
    EXPECT_EQ(Bytes("scrawl.dat").size(), c.kept.size() * sizeof(wall::WallEntry));
  }
}

TEST_F(TrimWallTest, ThreeHundredEntriesKeepTheNewest255) {
  WriteWall(Numbered(300));
  maxEntries = 255;
  Trim();
  // 300 - 255 = 45 entries go, so the first one kept is entry 46.
  EXPECT_EQ(Names(), NumberedNames(46, 300));
}

TEST_F(TrimWallTest, WallsOfManyBlocksKeepTheNewestLiveEntriesWhereverTheErasedStand) {
  // The trim reads from the end, a block of records at a time: erased runs
  // across block ends, and counts on both sides of them.
  constexpr int block = static_cast<int>(wall::kWallBlockRecords);
  struct Case {
    int entries;
    std::function<bool(int)> erased;  // of a 1-based position
    uint8_t maxEntries;
  } cases[] = {
      {block - 1, [](int) { return false; }, 255},
      {block + 1, [](int n) { return n % 3 == 0; }, 255},
      {3 * block, [](int n) { return n > block - 5 && n <= 2 * block + 5; }, 20},
      {3 * block + 7, [](int n) { return n % 2 == 1; }, block},
      {4 * block, [](int n) { return n > 3 * block; }, 1},
      {300, [](int) { return false; }, 0},
      {2 * block, [](int n) { return n != 1; }, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries, " + std::to_string(c.maxEntries) + " kept");
    std::vector<wall::WallEntry> wall = Numbered(c.entries);
    std::vector<std::string> live;
    for (int n = 1; n <= c.entries; ++n) {
      if (c.erased(n))
        wall[static_cast<size_t>(n - 1)].Author = wall::KillMark;
      else
        live.push_back("entry " + std::to_string(n));
    }
    WriteWall(wall);
    maxEntries = c.maxEntries;
    Trim();
    // The guard matters: with fewer live entries than maxEntries, live.end() - maxEntries would
    // point before the start. With maxEntries 0 the whole list is removed.
    if (live.size() > c.maxEntries) live.erase(live.begin(), live.end() - c.maxEntries);
    EXPECT_EQ(Names(), live);
  }
}

TEST_F(TrimWallTest, OnlyTheExactKillMarkErases) {
  WriteWall({Entry("small", "<kill>"), Entry("spaced", "<KILL> "), Entry("short", "<KILL"), Entry("marked", "<KILL>")});
  Trim();
  EXPECT_EQ(Names(), (std::vector<std::string>{"small", "spaced", "short"}));
}

TEST_F(TrimWallTest, KeptRecordsAreCopiedByteForByte) {
  wall::WallEntry odd = Entry("odd");
  std::memset(odd.Lines[1].chars, 'x', sizeof odd.Lines[1].chars);  // bytes after the length are no one's
  odd.Lines[2].length = 200;                                      // damaged: read as 75, kept as found
  // The erased entry in front gives the trim something to drop, so the odd record has to move from
  // second place to first.
  WriteWall({Entry("gone", "<KILL>"), odd});
  Trim();
  std::string expected(reinterpret_cast<const char*>(&odd), sizeof odd);
  EXPECT_EQ(Bytes("scrawl.dat"), expected);
}

TEST_F(TrimWallTest, TornLastRecordIsDropped) {
  WriteWall(Numbered(3));
  std::string bytes = Bytes("scrawl.dat");
  // 300 bytes are less than a record, so they stand for an append that was cut off.
  WriteBytes("scrawl.dat", bytes + bytes.substr(0, 300));
  Trim();
  EXPECT_EQ(Bytes("scrawl.dat"), bytes);
}

TEST_F(TrimWallTest, FindsAWallNamedInCapitals) {
  wall::WallEntry erased = Entry("old", wall::KillMark.data());
  WriteWall({erased, Entry("new")}, "SCRAWL.DAT");
  Trim();
  EXPECT_EQ(Names("SCRAWL.DAT"), std::vector<std::string>{"new"});
  EXPECT_FALSE(Exists("scrawl.dat"));
}

TEST_F(TrimWallTest, ReplacesTheFileALinkLeadsToAndKeepsTheLink) {
  std::filesystem::create_directories("shared");
  std::filesystem::create_directories("node2");
  std::vector<wall::WallEntry> wall = Numbered(4);
  wall[1].Author = wall::KillMark;
  WriteWall(wall, "shared/scrawl.dat");
  // A relative target is resolved from the link's own directory, so this one leads from node2 to
  // shared wherever the test runs.
  ASSERT_EQ(symlink("../shared/scrawl.dat", "node2/scrawl.dat"), 0);
  std::filesystem::current_path("node2");

  Trim();

  EXPECT_TRUE(std::filesystem::is_symlink("scrawl.dat"));
  EXPECT_EQ(std::filesystem::read_symlink("scrawl.dat"), "../shared/scrawl.dat");
  EXPECT_EQ(Names("../shared/scrawl.dat"), (std::vector<std::string>{"entry 1", "entry 3", "entry 4"}));
  EXPECT_FALSE(Exists("scrawl.tmp")) << "the temporary file stands beside the real wall";
  EXPECT_FALSE(Exists("../shared/scrawl.tmp")) << "and is gone after the rename";
}

TEST_F(TrimWallTest, AFailedWriteLeavesTheOldWallWhole) {
  // Written a block at a time: the second block's write fails.
  std::vector<wall::WallEntry> wall = Numbered(2 * wall::kWallBlockRecords + 5);
  wall[0].Author = wall::KillMark;
  WriteWall(wall);
  std::string before = Bytes("scrawl.dat");
  // Counts writes to the temporary file only: the && chain reaches ++writes after the operation
  // and the path have matched. One entry is erased, so 2 * kWallBlockRecords + 4 records are to be
  // written, which takes more than one block.
  int writes = 0;
  platform::SetFileFault([&](platform::FileOp op, const std::string& path) {
    return op == platform::FileOp::kWrite && path.find("scrawl.tmp") != std::string::npos && ++writes == 2 ? ENOSPC
                                                                                                             : 0;
  });
  EXPECT_HALT(Trim(), 101);
  // The hook holds a reference to `writes`, so it is taken out before that local goes away.
  platform::SetFileFault({});
  EXPECT_EQ(Bytes("scrawl.dat"), before);
}

TEST_F(TrimWallTest, TheTrimmedWallKeepsTheModeOfTheOldOne) {
  std::vector<wall::WallEntry> wall = Numbered(3);
  wall[1].Author = wall::KillMark;
  WriteWall(wall);
  // chmod is not cut by the umask. A replacement merely created with 0660 under a umask of 022
  // would come out as 0640, so the check below needs the old mode to be carried over.
  ASSERT_EQ(chmod("scrawl.dat", 0660), 0);
  Trim();
  struct stat st;
  ASSERT_EQ(stat("scrawl.dat", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  EXPECT_EQ(Names("scrawl.dat"), (std::vector<std::string>{"entry 1", "entry 3"}));
}
