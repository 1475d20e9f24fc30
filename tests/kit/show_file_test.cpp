// SPDX-License-Identifier: Apache-2.0
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/base/caller.h"
#include "kit/bbs/show_file.h"
#include "kit/term/console.h"
#include "kit/term/text_routines.h"
#include "platform/keyboard/keyboard.h"
#include "platform/screen/text_screen.h"
#include "platform/serial/driver.h"
#include "support/kit_world.h"
#include "support/temp_dir.h"

namespace {

// Lines "line 1" to "line <count>", each ended by CR LF.
std::string NumberedLines(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) text += "line " + std::to_string(n) + "\r\n";
  return text;
}

size_t Count(const std::string& text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

constexpr std::string_view kMore = "More? (Y,n) ";
const std::string kMoreErased = [] {
  std::string s;
  for (int i = 0; i < 12; ++i) s += "\b \b";
  return s;
}();

}  // namespace

class ShowFileTest : public KitWorld {
 protected:
  void SetUp() override {
    KitWorld::SetUp();
    RemoteCaller(false);
    kit::CallerInfo.UserName = std::string_view("JOHN SMITH");
    kit::CallerInfo.FirstName = std::string_view("JOHN");
    SettleWatch();
  }

  // A screen file's lines shown with no paging; what the caller got.
  std::string Shown(const std::string& content) {
    WriteBytes("SHOW.TXT", content);
    line.sent.clear();
    kit::ShowFile(0, 0, 0, "show.txt", "");
    return line.sent;
  }

  TempDir dir;
};

TEST_F(ShowFileTest, AnAnsiCallerGetsTheAnsVersionInItsOwnColoursAndUnpaused) {
  RemoteCaller(true);
  WriteBytes("scrawl.ans", NumberedLines(30));
  WriteBytes("SCRAWL.ASC", "plain\r\n");
  kit::ShowFile(3, 2, 14, "scrawl", "");
  EXPECT_EQ(line.sent, NumberedLines(30));  // no colour set, no prompt
}

TEST_F(ShowFileTest, ACallerWithoutAnsiGetsTheAscVersion) {
  WriteBytes("scrawl.ans", "ansi\r\n");
  WriteBytes("scrawl.asc", "plain\r\n");
  kit::ShowFile(0, 0, 0, "scrawl", "");
  EXPECT_EQ(line.sent, "plain\r\n");

  // An ANSI caller without an .ANS file gets the plain one.
  std::filesystem::remove("scrawl.ans");
  RemoteCaller(true);
  line.sent.clear();
  kit::ShowFile(0, 0, 0, "scrawl", "");
  EXPECT_EQ(line.sent, "plain\r\n");
}

TEST_F(ShowFileTest, ANameWithItsOwnExtensionIsShownAsNamedFromTheDirectory) {
  RemoteCaller(true);
  std::filesystem::create_directory("screens");
  WriteBytes("screens/Title.Txt", "own\r\n");
  WriteBytes("screens/title.ans", "ansi\r\n");
  for (const char* directory : {"screens", "screens/", "screens\\"}) {
    line.sent.clear();
    kit::ShowFile(0, 0, 0, "title.txt", directory);
    EXPECT_EQ(line.sent, "own\r\n") << directory;
  }
}

TEST_F(ShowFileTest, AMissingFileShowsTheUpperCasedPathAndReturns) {
  kit::ShowFile(0, 0, 0, "nope", "screens/");
  EXPECT_EQ(line.sent, "ShowFile Error: missing file: SCREENS/NOPE.ASC\r\n");
  EXPECT_EQ(Row(1), "ShowFile Error: missing file: SCREENS/NOPE.ASC");
}

TEST_F(ShowFileTest, AScreenThatIsNoRegularFileIsRunTimeError5AndNothingIsReadFromIt) {
  // Held open for writing, so that a reader of the FIFO would wait for good.
  ASSERT_EQ(mkfifo("SCBKG.ASC", 0666), 0);
  const int writer = open("SCBKG.ASC", O_RDWR);
  std::filesystem::create_symlink("/dev/zero", "SCRAWL.ANS");
  std::filesystem::create_directory("TITLE.ASC");
  const struct {
    bool ansi;
    const char* name;
    const char* path;
  } cases[] = {{true, "scrawl", "SCRAWL.ANS"}, {false, "scbkg", "SCBKG.ASC"}, {false, "title", "TITLE.ASC"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    RemoteCaller(c.ansi);
    line.sent.clear();
    EXPECT_HALT(kit::ShowFile(0, 0, 0, c.name, ""), 5);
    EXPECT_EQ(line.sent, "");
  }
  close(writer);
}

TEST_F(ShowFileTest, ThirtyLinesPauseOnceAfterLine24AndNStopsThere) {
  WriteBytes("LONG.ASC", NumberedLines(30));
  keys.Type("xn");  // keys other than Y, N and Enter are not answers
  kit::ShowFile(0, 2, 14, "long", "");
  EXPECT_EQ(line.sent, NumberedLines(24) + std::string(kMore) + kMoreErased);
}

TEST_F(ShowFileTest, YesOrEnterGoesOnToTheEnd) {
  WriteBytes("LONG.ASC", NumberedLines(30));
  for (const char* answer : {"y", "Y", "\r"}) {
    keys.Type(answer);
    line.sent.clear();
    kit::ShowFile(0, 2, 14, "long", "");
    EXPECT_EQ(line.sent,
              NumberedLines(24) + std::string(kMore) + kMoreErased + NumberedLines(30).substr(NumberedLines(24).size()))
        << answer;
  }
}

TEST_F(ShowFileTest, PauseMode1WaitsForAnyKeyAndSetsTheTextColourAgain) {
  RemoteCaller(true);
  WriteBytes("LONG.ASC", NumberedLines(25));
  keys.Type("q");
  kit::ShowFile(3, 1, 14, "long", "");
  const std::string cyan = "\x1b[0;0;36;40m";
  const std::string yellow = "\x1b[0;1;33;40m";
  std::string paused = yellow + yellow + "---PAUSED---";
  for (int i = 0; i < 12; ++i) paused += "\b \b";
  EXPECT_EQ(line.sent, cyan + NumberedLines(24) + paused + cyan + "line 25\r\n");
  EXPECT_TRUE(keys.Empty());
}

TEST_F(ShowFileTest, WithoutAPromptColourOrPauseModeNothingPauses) {
  WriteBytes("LONG.ASC", NumberedLines(50));
  for (auto [mode, colour] : {std::pair{1, 0}, {2, 0}, {0, 14}, {3, 14}, {2, 16}}) {
    line.sent.clear();
    kit::ShowFile(0, static_cast<uint8_t>(mode), static_cast<uint8_t>(colour), "long", "");
    EXPECT_EQ(line.sent, NumberedLines(50)) << mode << " " << colour;
  }
}

TEST_F(ShowFileTest, CtrlESuppressesPausesUntilCtrlD) {
  std::string text = "\x05\r\n" + NumberedLines(40).substr(8);  // ^E alone in place of line 1
  size_t at = text.find("line 30\r\n");
  text.insert(at + 7, "\x04");
  WriteBytes("LONG.ASC", text);
  keys.Type("y");
  kit::ShowFile(0, 2, 14, "long", "");
  EXPECT_EQ(Count(line.sent, kMore), 1u);
  EXPECT_NE(line.sent.find("line 30\r\nMore?"), std::string::npos);
}

TEST_F(ShowFileTest, AnEmptyLineCountsButThePauseComesAfterTheNextNonEmptyLine) {
  std::string text = NumberedLines(23) + "\r\n" + "line 25\r\nline 26\r\n";
  WriteBytes("LONG.ASC", text);
  keys.Type("y");
  kit::ShowFile(0, 2, 14, "long", "");
  EXPECT_EQ(line.sent, NumberedLines(23) + "\r\nline 25\r\n" + std::string(kMore) + kMoreErased + "line 26\r\n");
}

TEST_F(ShowFileTest, ColourCodesSetTheCurrentColours) {
  RemoteCaller(true);
  EXPECT_EQ(Shown("\x0b[1Fa\r\n"), "\x1b[0;5;34;47ma\r\n");
  EXPECT_EQ(kit::Console.colour, platform::Colour(platform::kBlue, platform::kLightGrey, true));
  EXPECT_EQ(Shown("\x0b[E0b\r\n"), "\x1b[0;1;33;40mb\r\n");
  EXPECT_EQ(kit::Console.colour, platform::Colour(platform::kYellow));
  // A character that is no upper-case hexadecimal digit leaves its colour.
  EXPECT_EQ(Shown("\x0b[e5c\r\n"), "\x1b[0;1;33;45mc\r\n");
  EXPECT_EQ(Shown("\x0b[2zd\r\n"), "\x1b[0;0;32;45md\r\n");
  // Cut short by the line's end: no colour, and the line ends as usual.
  EXPECT_EQ(Shown("e\x0b[1\r\n"), "e\r\n");
  EXPECT_EQ(kit::Console.colour.fore, platform::kGreen);
}

struct CodeCase {
  const char* code;
  const char* shows;
};
void PrintTo(const CodeCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.code)); }

class ShowFileCodes : public ShowFileTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(ShowFileCodes, PutTheirTextInPlaceOfTheCode) {
  RemoteCaller(true);
  kit::CallerInfo.Location = std::string_view("NEW YORK");
  kit::CallerInfo.BaudText = std::string_view("2400 BAUD,N,8,1");
  kit::CallerInfo.TimeLeft = 42;
  EXPECT_EQ(Shown(std::string("<") + GetParam().code + ">\r\n"), std::string("<") + GetParam().shows + ">\r\n");
}

INSTANTIATE_TEST_SUITE_P(Table, ShowFileCodes,
                         ::testing::Values(CodeCase{"\x06"
                                                    "A",
                                                    "John Smith"},
                                           CodeCase{"\x06"
                                                    "B",
                                                    "New York"},
                                           CodeCase{"\x06"
                                                    "C",
                                                    "Hidden"},
                                           CodeCase{"\x06"
                                                    "W",
                                                    "John"},
                                           CodeCase{"\x06"
                                                    "X",
                                                    "YES"},
                                           CodeCase{"\x06"
                                                    "a",
                                                    "N/A"},
                                           CodeCase{"\x0b"
                                                    "I",
                                                    "10:30:15"},
                                           CodeCase{"\x0b"
                                                    "J",
                                                    "03-07-94"},
                                           CodeCase{"\x0b"
                                                    "L",
                                                    "0"},
                                           CodeCase{"\x0b"
                                                    "N",
                                                    "0"},
                                           CodeCase{"\x0b"
                                                    "P",
                                                    "0"},
                                           CodeCase{"\x0b"
                                                    "O",
                                                    "42"},
                                           CodeCase{"\x0b"
                                                    "R",
                                                    "2400"},
                                           CodeCase{"\x0b"
                                                    "W",
                                                    "JOHN"},
                                           CodeCase{"\x0b"
                                                    "X",
                                                    "YES"},
                                           CodeCase{"\x0b"
                                                    "Q",
                                                    "N/A"},
                                           CodeCase{"\x0b]497", "***MESSAGE*** from"}, CodeCase{"\x0b]496", "on node"},
                                           CodeCase{"\x0b]258", "Press (RETURN) to continue:"},
                                           CodeCase{"\x0b]123", "N/A"},  // an unknown message code is passed over
                                           CodeCase{"\x02\x03", ""},
                                           CodeCase{"\x06\x0bO", "42"},  // a code may follow a code
                                           CodeCase{"\x1b[0m", "\x1b[0m"}));

TEST_F(ShowFileTest, HelloAndTheCapitalisedNameThenALineEnd) {
  EXPECT_EQ(Shown("Hello \x06" "A\r\n"), "Hello John Smith\r\n");
}

// A drop file's texts may hold any bytes: a name with a clear-screen and a
// title change, a location with a cursor-position query, a speed with a
// bell. The codes that show them give stand-ins; the screen file's own
// control codes still act.
TEST_F(ShowFileTest, DropFileTextsInCodesShowTheirControlCharactersAsStandIns) {
  kit::CallerInfo.UserName = std::string_view("\x1b[2JEVE\x1b]0;owned\x07");
  kit::CallerInfo.FirstName = std::string_view("\x1b[2JEVE");
  kit::CallerInfo.Location = std::string_view("\x1b[6n\x9b" "6n");
  kit::CallerInfo.BaudText = std::string_view("\x07\x07" "2400 BAUD");
  EXPECT_EQ(Shown("\x06" "A|\x06" "W|\x0b" "W|\x06" "B|\x0b" "R\r\n"),
            "?[2jeve?]0;owned?|?[2jeve|?[2JEVE|?[6n\x9b" "6n|??2400\r\n");
  EXPECT_EQ(Shown("\x1b[0m\r\n"), "\x1b[0m\r\n") << "the screen file's own codes pass";
}

TEST_F(ShowFileTest, ACodeAtTheEndOfALineInsertsNA) {
  EXPECT_EQ(Shown("a\x06\r\nb\x0b\r\nc\x0b]49\r\n"), "aN/A\r\nbN/A\r\ncN/A\r\n");
  kit::CallerInfo.BaudText = std::string_view("2400");
  EXPECT_EQ(Shown("\x0bR|\r\n"), "|\r\n");  // a speed without a blank gives nothing
}

TEST_F(ShowFileTest, PiecesAreCutTo80CharactersLineEndIncluded) {
  kit::CallerInfo.Location = std::string(90, 'x');
  const std::string capitalised = "X" + std::string(79, 'x');
  EXPECT_EQ(Shown("\x06" "B-\r\n"), capitalised + "-\r\n");
  EXPECT_EQ(Shown("-\x06" "B\r\n"), "-" + capitalised);
  kit::CallerInfo.Location = std::string(79, 'x');
  EXPECT_EQ(Shown("-\x06" "B\r\n"), "-" + capitalised.substr(0, 79) + "\r");
}

TEST_F(ShowFileTest, APhysicalLineOver255BytesIsTakenWhole) {
  const std::string art(300, '\xdb');
  EXPECT_EQ(Shown(art + "\x06" "A\n" + art + "\x1aSAUCE"), art + "John Smith\r\n" + art + "\r\n");
}

TEST_F(ShowFileTest, ClearScreenCodesInEitherCase) {
  RemoteCaller(true);
  for (const char* code : {"\x1b[2J", "\x1b[2j", "\x0c"}) {
    kit::WriteAt(1, 5, 7, "old");
    std::string sent = Shown(std::string("a") + code + "b\r\n");
    EXPECT_EQ(Row(5), "") << code;
    EXPECT_EQ(Row(1), "b") << code;
    EXPECT_EQ(sent, "a\x1b[2J\x1b[Hb\r\n") << code;
  }
  // Anything else after ESC is shown as it stands.
  EXPECT_EQ(Shown("\x1b[2K\x1b[2\r\n"), "\x1b[2K\x1b[2\r\n");
}

TEST_F(ShowFileTest, WaitCodes) {
  EXPECT_EQ(Shown("a\x17" "b\r\n"), "ab\r\n");
  EXPECT_EQ(clock.delays, (std::vector<unsigned>{1000, 1000}));  // a ^W on its own waits twice
  keys.Type("x\r");
  EXPECT_EQ(Shown("c\x01" "d\r\n"), "cd\r\n");
  EXPECT_TRUE(keys.Empty());  // read up to the Enter
}

TEST_F(ShowFileTest, WithTheStatusLineOnTheTextStaysAboveIt) {
  kit::Console.statusOn = true;
  Shown(NumberedLines(30));
  EXPECT_EQ(Row(22), "line 30");
  EXPECT_EQ(platform::Screen().cursorRow, 23);
  EXPECT_EQ(Row(24).find("line"), std::string::npos);
}

TEST_F(ShowFileTest, LocalModeSendsNothingAndSnoopOffShowsNothing) {
  kit::CallerInfo.LocalMode = true;
  Shown("local\r\n");
  EXPECT_TRUE(line.calls.empty());
  EXPECT_EQ(Row(1), "local");

  RemoteCaller(false);
  kit::Console.snoop = false;
  platform::ResetScreen();
  EXPECT_EQ(Shown("remote\r\n"), "remote\r\n");
  EXPECT_EQ(Row(1), "");
}
