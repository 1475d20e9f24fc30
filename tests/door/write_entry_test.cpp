// SPDX-License-Identifier: Apache-2.0
#include "door/write_entry.h"

#include <gtest/gtest.h>

#include "kit/term/input.h"
#include "wall_world.h"

namespace {

std::string Erased(size_t positions) {
  std::string text;
  for (size_t i = 0; i < positions; ++i) text += "\b \b";
  return text;
}

const std::string kHeading =
    "Writing on the Wall\r\n"
    "--------------------\r\n"
    "\r\n"
    "EXPRESS YOURSELF!  Write up to 10 lines.  Automatic wordwrap.\r\n"
    "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n";
const std::string kKeep = "Do you want to keep this entry? (Y/N)";
const std::string kAnonymous = "Would you like to remain anonymous? (Y/N)";

}  // namespace

class WriteEntryTest : public WallWorld {
 protected:
  void SetUp() override {
    WallWorld::SetUp();
    RemoteCaller(false);
    kit::CallerInfo.UserName = "JOHN SMITH";
  }
};

TEST_F(WriteEntryTest, ASignedEntryAsThePlainCallerSeesIt) {
  keys.Type("Hello world\rsecond line\r\ryn");
  door::WriteEntry();

  std::vector<wall::WallEntry> wall = ReadWallFile();
  ASSERT_EQ(wall.size(), 1u);
  EXPECT_EQ(wall[0].Lines[0], "Hello world");
  EXPECT_EQ(wall[0].Lines[1], "second line");
  for (int i = 2; i < wall::kEntryLines; ++i) EXPECT_TRUE(wall[0].Lines[i].Empty());
  EXPECT_EQ(wall[0].Author, "JOHN SMITH") << "the name as the drop file gave it";
  EXPECT_EQ(wall[0].Date, "3/7/94");
  EXPECT_EQ(line.sent, "\f" + kHeading + "-> Hello world\r\n-> second line\r\n-> \r\n\r\n" + kKeep + "Y" +
                           Erased(kKeep.size() + 1) + kAnonymous + "N" + Erased(kAnonymous.size() + 1));
}

TEST_F(WriteEntryTest, AnsiCallerWritesOverTheBackgroundWithTheQuestionsAtRow14) {
  WriteBytes("scbkg.ans", "\x1b[2J\x1b[41mBACKGROUND\r\n");
  RemoteCaller(true);
  keys.Type("Hi\r\ry");
  keys.Type("y");
  door::WriteEntry();

  EXPECT_EQ(ReadWallFile().at(0).Author, "ANONYMOUS");
  const std::string& sent = line.sent;
  size_t background = sent.find("BACKGROUND");
  size_t home = sent.find("\x1b[1;1H");
  size_t title = sent.find("\x1b[0;1;37;41mWriting on the Wall");  // 15 on 4
  size_t dashes = sent.find("\x1b[0;0;37;41m--------------------");  // 7 on 4
  size_t rule = sent.find("\x1b[0;1;33;41m-=-=");                    // 14 on 4
  size_t prompt = sent.find("\x1b[0;0;37;41m-> ");
  size_t typed = sent.find("\x1b[0;1;37;40mHi");  // the typed text in 15 on 0
  size_t question = sent.find("\x1b[14;5H\x1b[0;1;33;40m" + kKeep);
  ASSERT_NE(background, std::string::npos);
  EXPECT_LT(background, home);
  EXPECT_LT(home, title);
  EXPECT_LT(title, dashes);
  EXPECT_LT(dashes, rule);
  EXPECT_LT(rule, prompt);
  EXPECT_LT(prompt, typed);
  EXPECT_LT(typed, question);
  EXPECT_NE(question, std::string::npos);
  EXPECT_EQ(sent.find('\f'), std::string::npos) << "the background screen, not a cleared one";
}

TEST_F(WriteEntryTest, NothingIsWrittenWhenTheCallerGivesUp) {
  struct Case {
    const char* what;
    const char* keys;
    bool secondQuestion;
  } cases[] = {
      {"ENTER at once on line 1", "\r", false},
      {"N to keep the entry", "text\r\rn", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("scrawl.dat");
    line.sent.clear();
    keys.Type(c.keys);
    door::WriteEntry();
    EXPECT_TRUE(Exists("scrawl.dat")) << "the wall is created when the screen opens";
    EXPECT_EQ(Bytes("scrawl.dat"), "");
    EXPECT_EQ(line.sent.find(kAnonymous) != std::string::npos, c.secondQuestion);
    EXPECT_TRUE(keys.Empty());
  }
}

TEST_F(WriteEntryTest, AnEmptyLineEndsTheText) {
  keys.Type("one\rtwo\rthree\r\ryn");
  door::WriteEntry();
  wall::WallEntry entry = ReadWallFile().at(0);
  EXPECT_EQ(entry.Lines[2], "three");
  EXPECT_TRUE(entry.Lines[3].Empty());
}

TEST_F(WriteEntryTest, AfterTheTenthLineTheQuestionsFollowAndNoWordIsCarriedOn) {
  for (int i = 1; i <= 9; ++i) keys.Type("line " + std::to_string(i) + "\r");
  // The tenth line wraps at its 76th character: "tails" belongs to no line
  // of this entry.
  keys.Type(std::string(70, 'x') + " tails");
  keys.Type("yn");
  door::WriteEntry();

  wall::WallEntry entry = ReadWallFile().at(0);
  EXPECT_EQ(entry.Lines[8], "line 9");
  EXPECT_EQ(entry.Lines[9], std::string(70, 'x') + " ");
  EXPECT_TRUE(kit::WrapCarry().empty());

  keys.Type("\r");  // so ENTER on line 1 of the next entry still gives it up
  door::WriteEntry();
  EXPECT_EQ(ReadWallFile().size(), 1u);
}

TEST_F(WriteEntryTest, WrappedAndOverlongLinesAreStoredAsTyped) {
  // A word running past column 75 moves down; a run without any space
  // keeps 75 of its 76 characters.
  keys.Type(std::string(60, 'a') + " " + std::string(20, 'b') + " end\r");
  keys.Type(std::string(76, 'c') + "\r\ryn");
  door::WriteEntry();
  wall::WallEntry entry = ReadWallFile().at(0);
  EXPECT_EQ(entry.Lines[0], std::string(60, 'a') + " ");
  EXPECT_EQ(entry.Lines[1], std::string(20, 'b') + " end");
  EXPECT_EQ(entry.Lines[2], std::string(75, 'c'));
  EXPECT_TRUE(entry.Lines[4].Empty());
  EXPECT_NE(line.sent.find("-> " + std::string(20, 'b')), std::string::npos) << "the carried word starts line 2";
}

TEST_F(WriteEntryTest, TheDateIsTheDayTheScreenOpened) {
  clock.Set(1999, 12, 31, 23, 59, 50);
  keys.Type("late\r\ryn", 30000);  // typed after midnight
  door::WriteEntry();
  EXPECT_EQ(ReadWallFile().at(0).Date, "12/31/99");
}

TEST_F(WriteEntryTest, EntriesAreAddedAfterThoseOnTheWall) {
  WriteWall(Numbered(2));
  keys.Type("entry 3\r\ryn");
  door::WriteEntry();
  EXPECT_EQ(Names(), NumberedNames(1, 3));
}

// A burst of typed-ahead keys once wrote thousands of entries in a visit,
// and the next trim dropped every other caller's.
TEST_F(WriteEntryTest, AVisitWritesAtMostTenEntries) {
  std::string burst;
  for (int n = 1; n <= 12; ++n) burst += "spam " + std::to_string(n) + "\r\ryn";
  keys.Type(burst);
  for (int n = 1; n <= 10; ++n) door::WriteEntry();
  EXPECT_EQ(ReadWallFile().size(), 10u);
  EXPECT_EQ(door::EntriesWritten, 10);

  line.sent.clear();
  door::WriteEntry();
  std::string erased;
  for (int i = 0; i < 16; ++i) erased += "\b \b";
  EXPECT_EQ(line.sent,
            "You've written 10 entries on this visit, the most the wall takes!\r\nPress any key..." + erased);
  EXPECT_EQ(ReadWallFile().size(), 10u);
}
