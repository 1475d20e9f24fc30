// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "kit/base/caller.h"
#include "kit/term/console.h"
#include "kit/term/text_routines.h"
#include "kit/term/video.h"
#include "platform/screen/console.h"
#include "platform/speaker.h"
#include "support/kit_world.h"

using platform::Screen;

class ConsoleTest : public KitWorld {
 protected:
  // Fills the whole local screen, each line with its number.
  void NumberLines() {
    for (int r = 1; r <= 25; ++r) kit::WriteAt(1, r, 0x1E, "line " + std::to_string(r));
  }
};

struct ColorCase {
  uint8_t back, fore;
  bool blink;
  const char* sequence;
};
void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.sequence; }

class SetColorTable : public ConsoleTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(SetColorTable, SendsTheSequenceToTheCallerAndTheLocalScreenWhateverSnoopSays) {
  RemoteCaller(true);
  kit::Console.snoop = false;
  const ColorCase& c = GetParam();
  kit::SetColor(platform::Colour{c.fore, c.back, c.blink});
  EXPECT_EQ(line.sent, std::string("\x1b") + c.sequence);
  // The local console driver took the same sequence: nothing drawn, colours set.
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(platform::ConsoleAttr(), c.fore + 16 * c.back + (c.blink ? 0x80 : 0));
}

INSTANTIATE_TEST_SUITE_P(Examples, SetColorTable,
                         ::testing::Values(ColorCase{0, 15, 0, "[0;1;37;40m"}, ColorCase{1, 14, 1, "[1;5;33;44m"},
                                           ColorCase{0, 4, 1, "[0;5;31;40m"}, ColorCase{4, 7, 0, "[0;0;37;41m"},
                                           ColorCase{2, 3, 0, "[0;0;36;42m"}));

TEST_F(ConsoleTest, ShowLineSendsTheColourOnceThenTextAndLineEnd) {
  RemoteCaller(true);
  kit::ShowLine(platform::Colour{platform::kYellow, platform::kBlue, true}, "Hi");
  EXPECT_EQ(line.sent, "\x1b[1;5;33;44mHi\r\n");
  EXPECT_EQ(platform::ConsoleAttr(), 0x9E);  // blinking yellow on blue locally
  kit::ShowLine(platform::Colour{platform::kYellow, platform::kBlue, true}, "again");
  EXPECT_EQ(line.sent, "\x1b[1;5;33;44mHi\r\nagain\r\n");
  EXPECT_EQ(kit::Console.colour, platform::Colour(platform::kYellow, platform::kBlue, true));
}

TEST_F(ConsoleTest, DirectSetColorStaysInForceForTheSameCurrentColours) {
  RemoteCaller(true);
  kit::SetColor(platform::Colour{platform::kLightGrey, platform::kRed});
  kit::ShowText(platform::kWhite, "text");
  EXPECT_EQ(line.sent, "\x1b[0;0;37;41mtext");
  EXPECT_EQ(Row(1), "text");
  EXPECT_EQ(AttrAt(1, 1), 0x47);  // light grey on red
}

TEST_F(ConsoleTest, ACallerWithoutAnsiGetsNoEscapeSequences) {
  RemoteCaller(false);
  kit::ShowLine(platform::Colour{platform::kYellow, platform::kBlue, true}, "plain");
  kit::SetColor(platform::Colour{platform::kLightGrey, platform::kRed});
  kit::GotoXY(4, 3);
  kit::ShowLocalLine(platform::kLightRed, "local");
  EXPECT_EQ(line.sent, "plain\r\n");
  EXPECT_EQ(AttrAt(1, 1), 0x07);  // and no colours locally either
  EXPECT_EQ(Row(2), "local");
}

TEST_F(ConsoleTest, SnoopOffHidesTextAndLineEndsButNotColoursOrErasing) {
  RemoteCaller(true);
  kit::ShowText(platform::kWhite, "ab");
  kit::Console.snoop = false;
  kit::ShowText(platform::Colour{platform::kYellow, platform::kBlue}, "hidden");
  kit::NewLine();
  kit::EraseBack(' ');
  EXPECT_EQ(line.sent, "ab\x1b[0;1;33;44mhidden\r\n\b \b");
  EXPECT_EQ(Row(1), "a");  // the erase reached the local screen
  EXPECT_EQ(Row(2), "");
  EXPECT_EQ(platform::ConsoleAttr(), 0x1E);  // and so did the colours
  EXPECT_EQ(Cursor(), std::make_pair(2, 1));
}

TEST_F(ConsoleTest, BellIsHeardByTheCallerButNeverDrawnOrSoundedLocally) {
  RemoteCaller(false);
  unsigned tones = platform::ToneCount();
  kit::ShowText(platform::kWhite, "a\ab");
  EXPECT_EQ(line.sent, "a\ab");
  EXPECT_EQ(Row(1), "ab");
  EXPECT_EQ(platform::ToneCount(), tones);
}

TEST_F(ConsoleTest, InLocalModeTheBellBeepsAndNothingReachesTheDriver) {
  unsigned tones = platform::ToneCount();
  kit::ShowLine(platform::kWhite, "a\ab");
  kit::NewLine();
  kit::ClearScreen();
  kit::EraseBack(' ');
  EXPECT_EQ(platform::ToneCount(), tones + 1);
  EXPECT_TRUE(line.calls.empty());
}

TEST_F(ConsoleTest, ClearScreenWithoutStatusLineClearsBothSides) {
  RemoteCaller(true);
  NumberLines();
  kit::ShowText(platform::Colour{platform::kYellow, platform::kBlue}, "x");
  line.sent.clear();
  kit::ClearScreen();
  EXPECT_EQ(line.sent, "\x1b[0;1;37;40m\x1b[2J\x1b[H");
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));

  kit::CallerInfo.Ansi = 0;
  NumberLines();
  line.sent.clear();
  kit::ClearScreen();
  EXPECT_EQ(line.sent, "\f");
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(AttrAt(1, 25), 0x07);
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(ConsoleTest, ClearScreenWithStatusLineClearsAndHomesTheCallerAndKeepsLines24And25) {
  RemoteCaller(true);
  kit::Console.statusOn = true;
  NumberLines();
  Screen().cursorCol = 10;
  Screen().cursorRow = 12;
  kit::ClearScreen();
  EXPECT_EQ(line.sent, "\x1b[2J\x1b[H") << "the caller's clear only, in the colours in force";
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(Row(r), "") << r;
  EXPECT_EQ(AttrAt(1, 23), 0x07);
  EXPECT_EQ(Row(24), "line 24");
  EXPECT_EQ(Row(25), "line 25");
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));

  kit::CallerInfo.Ansi = 0;
  NumberLines();
  line.sent.clear();
  kit::ClearScreen();
  EXPECT_EQ(line.sent, "\f") << "a caller without ANSI";
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(24), "line 24");

  kit::Console.snoop = false;
  NumberLines();
  kit::ClearScreen();
  EXPECT_EQ(Row(1), "line 1");  // not snooping: the sysop's screen stays
}

TEST_F(ConsoleTest, GotoXYOnlyForAnsiCallersAndOnlyOnTheScreen) {
  RemoteCaller(true);
  kit::GotoXY(5, 14);
  EXPECT_EQ(line.sent, "\x1b[14;5H");
  EXPECT_EQ(Cursor(), std::make_pair(5, 14));
  kit::GotoXY(1, 26);
  kit::GotoXY(81, 1);
  EXPECT_EQ(line.sent, "\x1b[14;5H");
  kit::CallerInfo.Ansi = 0;
  kit::GotoXY(2, 2);
  EXPECT_EQ(line.sent, "\x1b[14;5H");
}

struct LengthCase {
  size_t textLength;
  const char* lineEnd;
};
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.textLength << " characters"; }

class LineEndLimit : public ConsoleTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(LineEndLimit, TheLineEndIsCutToWhatFitsIn255Characters) {
  RemoteCaller(false);
  std::string text(GetParam().textLength, 'x');
  kit::ShowLine(platform::kWhite, text);
  EXPECT_EQ(line.sent, std::string(text.substr(0, 255)) + GetParam().lineEnd);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LineEndLimit,
                         ::testing::Values(LengthCase{253, "\r\n"}, LengthCase{254, "\r"}, LengthCase{255, ""},
                                           LengthCase{300, ""}));

TEST_F(ConsoleTest, OnlyCrLfEndsTheLine) {
  RemoteCaller(false);
  kit::ShowString("b", kit::LineEnd::kNone, platform::kWhite);
  kit::ShowString("c", kit::LineEnd::kCrLf, platform::kWhite);
  EXPECT_EQ(line.sent, "bc\r\n");
}

TEST_F(ConsoleTest, NewLineOnLine23WithStatusLineScrollsTheBody) {
  NumberLines();
  kit::Console.statusOn = true;
  Screen().cursorCol = 7;
  Screen().cursorRow = 23;
  kit::NewLine();
  EXPECT_EQ(Row(1), "line 2");
  EXPECT_EQ(Row(22), "line 23");
  EXPECT_EQ(Row(23), "");
  EXPECT_EQ(Row(24), "line 24");
  EXPECT_EQ(Row(25), "line 25");
  EXPECT_EQ(Cursor(), std::make_pair(1, 23));

  Screen().cursorRow = 23;
  kit::ShowLine(platform::kWhite, "next");
  EXPECT_EQ(Row(22), "next");
  EXPECT_EQ(Cursor(), std::make_pair(1, 23));
}

TEST_F(ConsoleTest, NewLinesLeaveTheScreenAndTheLineAsThatManyNewLines) {
  struct Case {
    int row, count;
    bool status;
    size_t moveMemory;
  } cases[] = {
      {1, 1, true, SIZE_MAX},  {5, 3, true, SIZE_MAX},   {20, 6, true, SIZE_MAX}, {23, 2, true, SIZE_MAX},
      {23, 22, true, SIZE_MAX}, {23, 23, true, SIZE_MAX}, {12, 60, true, SIZE_MAX}, {25, 4, true, SIZE_MAX},
      {23, 5, true, 100},       {20, 30, false, SIZE_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << ", " << c.count << " lines, status " << c.status
                                    << ", move memory " << c.moveMemory);
    auto run = [&](bool together) {
      platform::ResetScreen();
      kit::ResetVideo(c.moveMemory);
      // Each line its number in a colour of its own.
      for (int r = 1; r <= 25; ++r) kit::WriteAt(1, r, static_cast<uint8_t>(r * 9), "line " + std::to_string(r));
      kit::Console.statusOn = c.status;
      Screen().cursorCol = 7;
      Screen().cursorRow = c.row;
      line.sent.clear();
      if (together) {
        kit::NewLines(c.count);
      } else {
        for (int i = 0; i < c.count; ++i) kit::NewLine();
      }
      return std::make_tuple(Screen(), line.sent, kit::LastWinError());
    };
    const auto [oneByOne, sentOneByOne, errorOneByOne] = run(false);
    const auto [together, sentTogether, errorTogether] = run(true);
    for (int r = 1; r <= 25; ++r)
      for (int col = 1; col <= 80; ++col)
        ASSERT_TRUE(together.At(col, r).ch == oneByOne.At(col, r).ch &&
                    together.At(col, r).attr == oneByOne.At(col, r).attr)
            << "at " << col << "," << r;
    EXPECT_EQ(std::make_pair(together.cursorCol, together.cursorRow),
              std::make_pair(oneByOne.cursorCol, oneByOne.cursorRow));
    EXPECT_EQ(sentTogether, sentOneByOne);
    EXPECT_EQ(errorTogether, errorOneByOne);
  }
}

TEST_F(ConsoleTest, ShowLocalLineReachesOnlyTheLocalScreenInItsColours) {
  RemoteCaller(true);
  kit::ShowLocalLine(platform::kLightRed, "warning");
  kit::ShowText(platform::kWhite, "after");
  // The caller gets the colour change and its undoing, never the text.
  EXPECT_EQ(line.sent, "\x1b[0;1;31;40m\x1b[0;1;37;40mafter");
  EXPECT_EQ(Row(1), "warning");
  EXPECT_EQ(AttrAt(1, 1), 0x0C);
  EXPECT_EQ(Row(2), "after");
  EXPECT_EQ(AttrAt(1, 2), 0x0F);
}

TEST_F(ConsoleTest, TheExitHandlerResetsOnlyTheLocalAttributes) {
  RemoteCaller(true);
  kit::ShowText(platform::Colour{platform::kYellow, platform::kBlue}, "x");
  line.sent.clear();
  EXPECT_HALT(platform::Halt(3), 3);
  EXPECT_EQ(platform::ConsoleAttr(), 0x07);
  EXPECT_EQ(line.sent, "");
}

TEST(ProperName, CapitalisesEachWord) {
  const std::pair<const char*, const char*> cases[] = {
      {"JOHN SMITH", "John Smith"}, {"mary-ann", "Mary-Ann"},     {"O'NEIL", "O'neil"},
      {"McDONALD", "Mcdonald"},     {"ALPHA-BETA gAMMA", "Alpha-Beta Gamma"},
      {"", ""},                     {"1st AVE \x8e", "1st Ave \x8e"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(kit::ProperName(in), out) << in;
}

TEST(RepeatChar, NoneBelowOneAtMost255) {
  EXPECT_EQ(kit::RepeatChar(0, '*'), "");
  EXPECT_EQ(kit::RepeatChar(-3, '*'), "");
  EXPECT_EQ(kit::RepeatChar(3, '*'), "***");
  EXPECT_EQ(kit::RepeatChar(1000, ' ').size(), 255u);
}

TEST_F(ConsoleTest, TimeAndDateTextsAreTwoDigitsEach) {
  clock.Set(1993, 7, 4, 9, 5, 3);
  EXPECT_EQ(kit::TimeText(), "09:05:03");
  EXPECT_EQ(kit::DateText(), "07-04-93");
  clock.Set(2005, 12, 31, 23, 59, 59);
  EXPECT_EQ(kit::TimeText(), "23:59:59");
  EXPECT_EQ(kit::DateText(), "12-31-05");
}
