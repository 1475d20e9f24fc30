// SPDX-License-Identifier: Apache-2.0
#include "door/read_wall.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "wall/trim_wall.h"
#include "wall_world.h"

namespace {

const std::string kQuestion = "Do you want to read (A)ll entries or (S)earch for an entry? [A/s/?]\r\n";
const std::string kEnd = "\r\nThat's it!  Press any key:";
const std::string kChoice = "<ENTER> for next entry, <Q> to quit:\r\n\r\n";
const std::string kEraseChoice = "<ENTER> for next entry, <E> to erase current entry, <Q> to quit:\r\n\r\n";

// The numbers shown after "Entry #", in order.
std::vector<int> ShownNumbers(const std::string& sent) {
  std::vector<int> numbers;
  for (size_t at = sent.find("Entry #"); at != std::string::npos; at = sent.find("Entry #", at + 1))
    numbers.push_back(std::atoi(sent.c_str() + at + 7));
  return numbers;
}

}  // namespace

class ReadWallTest : public WallWorld {
 protected:
  void SetUp() override {
    WallWorld::SetUp();
    RemoteCaller(false);
    kit::CallerInfo.SecurityLevel = 10;
    config::WallConfig.SysopLevel = 100;
  }
};

TEST_F(ReadWallTest, NoWallSaysSoAndCreatesNone) {
  keys.Type("x");
  door::ReadWall();
  std::string erased;
  for (int i = 0; i < 16; ++i) erased += "\b \b";
  EXPECT_EQ(line.sent, "\r\nThere's nothing on the wall yet!\r\n"
                       "A)dd to the wall from the main menu and get it started!\r\n"
                       "Press any key..." + erased);
  EXPECT_FALSE(Exists("scrawl.dat"));
}

// A wall that is there but is no file ends the door with its run-time
// error, in the error log where there is one, never passes for empty.
TEST_F(ReadWallTest, AWallThatIsNoRegularFileIsRunTimeError5NotAnEmptyWall) {
  for (const char* what : {"directory", "fifo"}) {
    SCOPED_TRACE(what);
    std::filesystem::remove_all("scrawl.dat");
    if (std::string(what) == "fifo")
      ASSERT_EQ(mkfifo("scrawl.dat", 0600), 0);
    else
      std::filesystem::create_directory("scrawl.dat");
    line.sent.clear();
    keys.Type("ax");
    EXPECT_HALT(door::ReadWall(), 5);
    EXPECT_EQ(line.sent.find("nothing on the wall"), std::string::npos);
  }
}

TEST_F(ReadWallTest, AnEmptyWallEndsAtOnce) {
  WriteBytes("scrawl.dat", "");
  keys.Type("?\rx");  // the question mark is ignored, ENTER reads all
  door::ReadWall();
  EXPECT_EQ(line.sent, "\r\n" + kQuestion + "\f" + kEnd);
  EXPECT_TRUE(keys.Empty());
}

TEST_F(ReadWallTest, EntriesAsThePlainCallerSeesThem) {
  wall::WallEntry first = Entry("Hello world", "JOHN SMITH", "3/7/94");
  first.Lines[1] = "second line";
  WriteWall({first, Entry("short", "ANONYMOUS", "12/31/93")});
  keys.Type("a\r\rx");
  door::ReadWall();
  std::string signature(53, ' ');
  EXPECT_EQ(line.sent, "\r\n" + kQuestion + "\f" +
                           "Entry #1\r\nEntered on 3/7/94\r\n-------------------\r\n"
                           "Hello world\r\nsecond line\r\n\r\n" + signature + "-- JOHN SMITH\r\n" + kChoice +
                           "Entry #2\r\nEntered on 12/31/93\r\n-------------------\r\n"
                           "short\r\n\r\n" + signature + "-- ANONYMOUS\r\n" + kChoice + kEnd);
}

// A wall written before the line inputs took printable characters only, or
// by hand: whatever its texts hold reaches the reader as stand-ins, the
// layout unchanged.
TEST_F(ReadWallTest, ControlCharactersOnTheWallReachTheReaderAsStandIns) {
  wall::WallEntry hostile = Entry("\x1b[2J\x1b[1;1HLogin:", "\x1b]0;owned\x07", "\x1b[6n");
  hostile.Lines[1] = std::string("bell\x07 lf\n vt\v ff\f gs\x1d rs\x1e us\x1f del\x7f nul") + '\0';
  WriteWall({hostile});
  keys.Type("a\rx");
  door::ReadWall();
  EXPECT_EQ(line.sent, "\r\n" + kQuestion + "\f" +
                           "Entry #1\r\nEntered on ?[6n\r\n-------------------\r\n"
                           "?[2J?[1;1HLogin:\r\nbell? lf? vt? ff? gs? rs? us? del? nul?\r\n\r\n" +
                           std::string(53, ' ') + "-- ?]0;owned?\r\n" + kChoice + kEnd);
}

TEST_F(ReadWallTest, AnsiEntryStandsOnTheBackgroundWithTheSignatureAtColumn54) {
  WriteBytes("scbkg.ans", "\x1b[2J\x1b[41m" + std::string(19, '\n') + "BACKGROUND\r\n");
  RemoteCaller(true);
  wall::WallEntry entry = Entry("first", "JOHN SMITH");
  entry.Lines[1] = "second";
  WriteWall({entry});
  keys.Type("aq");
  door::ReadWall();

  EXPECT_EQ(Row(1), "Entry #1");
  EXPECT_EQ(Row(2), "Entered on 3/7/94");
  EXPECT_EQ(Row(3), std::string(19, '-'));
  EXPECT_EQ(Row(4), "first");
  EXPECT_EQ(Row(5), "second");
  EXPECT_EQ(Row(6), "");
  std::string filler = "  ";
  for (int i = 0; i < 9; ++i) filler += i < 8 ? "\xDB     " : "\xDB  ";
  EXPECT_EQ(Text(1, 7, 53), filler);
  EXPECT_EQ(Text(54, 7, 13), "-- JOHN SMITH");
  EXPECT_EQ(Row(14), "<ENTER> for next entry, <Q> to quit:");
  EXPECT_EQ(Row(20), "BACKGROUND");
  EXPECT_EQ(AttrAt(1, 1), 0x47) << "7 on 4";
  EXPECT_EQ(AttrAt(7, 1), 0x4E) << "the number in 14 on 4";
  EXPECT_EQ(AttrAt(1, 3), 0x41) << "the rule in 1 on 4";
  EXPECT_EQ(AttrAt(1, 4), 0x4A) << "lines in 10 on 4";
  EXPECT_EQ(AttrAt(3, 7), 0x4F) << "the filler in 15 on 4";
  EXPECT_EQ(AttrAt(54, 7), 0x47);
  EXPECT_EQ(AttrAt(57, 7), 0x4E) << "the author in 14 on 4";
  EXPECT_EQ(AttrAt(1, 14), 0x07) << "the choice in 7 on 0";
  EXPECT_EQ(line.sent.find(kEnd), std::string::npos) << "Q ends without the closing prompt";
}

TEST_F(ReadWallTest, SearchesShowTheMatchingEntriesWithTheirPositions) {
  std::vector<wall::WallEntry> wall = {
      Entry("Graffiti rules", "Mary Jones", "3/7/94"),    // 1
      Entry("nothing here", "JOHN SMITH", "3/8/94"),      // 2
      Entry("more GRAFFITI", "ANONYMOUS", "3/7/94"),      // 3
      Entry("gone", "<KILL>", "3/9/94"),                  // 4
      Entry("john smith again", "john smith", "3/10/94"),  // 5
  };
  WriteWall(wall);
  struct Case {
    const char* keys;
    std::vector<int> shown;
  } cases[] = {
      {"sd3/7/94\r", {1, 3}},
      {"sd03/07/94\r", {1, 3}},
      {"sd3-7-94\r", {}},
      {"saJohn Smith\r", {2, 5}},
      {"saJOHN\r", {}},
      {"saanonymous\r", {3}},
      {"sa<kill>\r", {}},  // an erased entry is found by nothing
      {"stgraff\r", {1, 3}},
      {"st\r", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    line.sent.clear();
    keys.Type(c.keys);
    keys.Type(std::string(c.shown.size(), '\r') + "x");
    door::ReadWall();
    EXPECT_EQ(ShownNumbers(line.sent), c.shown);
    EXPECT_TRUE(keys.Empty());
    if (c.shown.empty()) {
      // One line per entry examined, the erased one not among them, then the end.
      EXPECT_EQ(line.sent.substr(line.sent.find('\f')), "\f\r\n\r\n\r\n\r\n" + kEnd);
    }
  }
}

// Erased entries stay in the file until the next trim, but no caller reads
// them from then on; the others keep the numbers scrawl-wall gives them.
TEST_F(ReadWallTest, ErasedEntriesAreShownToNoCallerAndTheOthersKeepTheirPlaces) {
  kit::CallerInfo.SecurityLevel = 100;
  std::vector<wall::WallEntry> wall = Numbered(5);
  wall[1].Author = std::string(wall::KillMark);
  WriteWall(wall);
  keys.Type("a\re\r\rx");  // #3 erased in this visit
  door::ReadWall();
  EXPECT_EQ(ShownNumbers(line.sent), (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(line.sent.find(wall::KillMark), std::string::npos);
  EXPECT_TRUE(wall::IsErased(ReadWallFile()[2]));

  line.sent.clear();
  keys.Type("a\r\r\rx");
  door::ReadWall();
  EXPECT_EQ(ShownNumbers(line.sent), (std::vector<int>{1, 4, 5})) << "the next visit passes over it";
  EXPECT_EQ(ReadWallFile().size(), 5u) << "the file keeps them until the trim";
}

// Past 65,535 entries (an FTN import grows the wall between trims): the
// number is the entry's place in the file, and an erase hits that entry.
TEST_F(ReadWallTest, NumbersAreExactPastSixteenBits) {
  kit::CallerInfo.SecurityLevel = 100;
  constexpr uint32_t kBefore = 70000;
  // Empty records before it, as a sparse file: none holds the text.
  WriteBytes("scrawl.dat", "");
  std::filesystem::resize_file("scrawl.dat", uint64_t{kBefore} * sizeof(wall::WallEntry));
  const wall::WallEntry last = Entry("the last one", "MARY JONES");
  std::ofstream(("scrawl.dat"), std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(&last), sizeof last);
  keys.Type("stLAST ONE\rex");
  door::ReadWall();
  EXPECT_EQ(ShownNumbers(line.sent), (std::vector<int>{70001}));
  wall::WallEntry stored{};
  std::ifstream wall("scrawl.dat", std::ios::binary);
  wall.seekg(std::streamoff{kBefore} * std::streamoff{sizeof(wall::WallEntry)});
  ASSERT_TRUE(wall.read(reinterpret_cast<char*>(&stored), sizeof stored));
  EXPECT_TRUE(wall::IsErased(stored));
}

TEST_F(ReadWallTest, TheEraseRightStartsAtTheSysopLevel) {
  struct Case {
    uint16_t security;
    int16_t sysopLevel;
    bool mayErase;
    bool known = true;  // false: the drop file's level was no number
  } cases[] = {{100, 100, true}, {99, 100, false}, {0, -1, true}, {0, 0, true}, {65535, 32767, true},
               {0, 0, false, false}, {0, -1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.security) + " against " + std::to_string(c.sysopLevel) +
                 (c.known ? "" : ", unknown"));
    WriteWall(Numbered(2));
    line.sent.clear();
    kit::CallerInfo.SecurityLevel = c.security;
    kit::CallerInfo.SecurityKnown = c.known;
    config::WallConfig.SysopLevel = c.sysopLevel;
    keys.Type("aeq");
    door::ReadWall();
    EXPECT_EQ(line.sent.find(kEraseChoice) != std::string::npos, c.mayErase);
    EXPECT_EQ(line.sent.find("Entry erased!\r\n") != std::string::npos, c.mayErase);
    std::vector<wall::WallEntry> after = ReadWallFile();
    EXPECT_EQ(wall::IsErased(after[0]), c.mayErase);
    EXPECT_FALSE(wall::IsErased(after[1]));
    EXPECT_EQ(ShownNumbers(line.sent), (std::vector<int>{1, 2})) << "E moves on to the next entry either way";
  }
}

TEST_F(ReadWallTest, EntryErasedBlinksForAnAnsiCaller) {
  WriteBytes("scbkg.ans", "");
  RemoteCaller(true);
  kit::CallerInfo.SecurityLevel = 100;
  WriteWall(Numbered(1));
  keys.Type("aex");
  door::ReadWall();
  EXPECT_NE(line.sent.find("\x1b[0;5;37;40mEntry erased!"), std::string::npos);
}

TEST_F(ReadWallTest, AnEntryThatChangedMeanwhileIsNotErased) {
  kit::CallerInfo.SecurityLevel = 100;
  std::vector<wall::WallEntry> wall = Numbered(3);
  WriteWall(wall);
  // Another node erases and trims entry 1 while this caller looks at it.
  bool trimmed = false;
  platform::SetFileFault([&](platform::FileOp op, const std::string& path) {
    if (op == platform::FileOp::kLock && !trimmed && path.find("scrawl.lck") != std::string::npos) {
      trimmed = true;
      WriteWall({wall[1], wall[2]});
    }
    return 0;
  });
  keys.Type("aeqx");
  door::ReadWall();
  platform::SetFileFault({});
  EXPECT_NE(line.sent.find("Entry changed or gone: not erased.\r\n"), std::string::npos);
  EXPECT_EQ(Names(), NumberedNames(2, 3));
  for (const wall::WallEntry& entry : ReadWallFile()) EXPECT_FALSE(wall::IsErased(entry));
}

TEST_F(ReadWallTest, ATornLastRecordIsNotShown) {
  WriteWall(Numbered(2));
  WriteBytes("scrawl.dat", Bytes("scrawl.dat") + std::string(400, 'z'));
  keys.Type("a\r\rx");
  door::ReadWall();
  EXPECT_EQ(ShownNumbers(line.sent), (std::vector<int>{1, 2}));
  EXPECT_NE(line.sent.find(kEnd), std::string::npos);
}
