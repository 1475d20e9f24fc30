// SPDX-License-Identifier: Apache-2.0
// The console's ANSI driver, as a table of byte streams and what they
// leave on the text screen.
#include "platform/screen/console.h"

#include <string>
#include <vector>

#include "platform/speaker.h"
#include "platform/screen/text_screen.h"
#include "support/fake_world.h"

namespace {

using platform::Screen;

struct CellIs {
  int col;
  int row;
  uint8_t ch;
  int attr;  // -1: any
};

struct Case {
  const char* what;
  std::string bytes;
  std::vector<CellIs> cells;
  int cursorCol;
  int cursorRow;
  unsigned tones = 0;
};

const Case kCases[] = {
    {"SGR with bright and blink", "\x1b[1;5;33;44mA", {{1, 1, 'A', 0x9E}}, 2, 1},
    {"SGR 0 and an empty SGR reset", "\x1b[1;31mA\x1b[0mB\x1b[mC\x1b[;32mD",
     {{1, 1, 'A', 0x0C}, {2, 1, 'B', 0x07}, {3, 1, 'C', 0x07}, {4, 1, 'D', 0x02}}, 5, 1},
    {"a colour keeps the brightness", "\x1b[1;31m\x1b[32mG", {{1, 1, 'G', 0x0A}}, 2, 1},
    {"SGR 7 reverses, SGR 8 hides", "\x1b[34;47m\x1b[7mR\x1b[0;32m\x1b[8mH",
     {{1, 1, 'R', 0x17}, {2, 1, 'H', 0x00}}, 3, 1},
    {"2J clears in the current colours and homes", "abc\x1b[5;5H\x1b[44m\x1b[2J",
     {{1, 1, ' ', 0x17}, {80, 25, ' ', 0x17}}, 1, 1},
    {"other J are consumed", "abc\x1b[J\x1b[1JX", {{1, 1, 'a', 0x07}, {4, 1, 'X', 0x07}}, 5, 1},
    {"K erases from the cursor to the line end", "abcdef\x1b[1;3H\x1b[41m\x1b[K",
     {{2, 1, 'b', 0x07}, {3, 1, ' ', 0x47}, {80, 1, ' ', 0x47}}, 3, 1},
    {"H and f place the cursor, out of range clamped", "\x1b[10;20HX\x1b[3fY\x1b[;7HW\x1b[99;99H",
     {{20, 10, 'X', 0x07}, {1, 3, 'Y', 0x07}, {7, 1, 'W', 0x07}}, 80, 25},
    {"A-D move the cursor", "\x1b[10;10H\x1b[3A\x1b[2D\x1b[B\x1b[4C", {}, 12, 8},
    {"A-D stop at the edges", "\x1b[5;5H\x1b[20A\x1b[99D", {}, 1, 1},
    {"A-D stop at the far edges", "\x1b[5;5H\x1b[40B\x1b[200C", {}, 80, 25},
    {"a count of 0 moves one", "\x1b[5;5H\x1b[0A\x1b[0C", {}, 6, 4},
    {"s saves and u restores the cursor", "\x1b[4;6H\x1b[s\x1b[20;1Hx\x1b[uy",
     {{6, 4, 'y', 0x07}, {1, 20, 'x', 0x07}}, 7, 4},
    {"wrap at once after column 80", "\x1b[1;80HA", {{80, 1, 'A', 0x07}}, 1, 2},
    {"LF on line 25 scrolls the whole screen", "top\x1b[25;1Hbottom\n",
     {{1, 1, ' ', 0x07}, {1, 24, 'b', 0x07}, {1, 25, ' ', 0x07}}, 7, 25},
    {"the last cell of the screen scrolls at once", "top\x1b[25;80H\x1b[44mZ",
     {{1, 1, ' ', 0x07}, {80, 24, 'Z', 0x17}, {1, 25, ' ', 0x17}}, 1, 25},
    {"TAB goes to the next multiple of 8", "\tA\x1b[2;9H\tB\x1b[3;75H\tC",
     {{9, 1, 'A', 0x07}, {17, 2, 'B', 0x07}, {80, 3, 'C', 0x07}}, 1, 4},
    {"BS moves back without erasing, not past column 1", "ab\bX\x1b[3;1H\bY",
     {{1, 1, 'a', 0x07}, {2, 1, 'X', 0x07}, {1, 3, 'Y', 0x07}}, 2, 3},
    {"CR returns, LF only goes down", "ab\r\ncd\nef",
     {{1, 2, 'c', 0x07}, {3, 3, 'e', 0x07}, {4, 3, 'f', 0x07}}, 5, 3},
    {"BEL beeps and is not drawn", "a\ab", {{1, 1, 'a', 0x07}, {2, 1, 'b', 0x07}}, 3, 1, 1},
    {"form feed and other control bytes are glyphs", std::string("\x0c\x01\x1a\x00\x7f", 5),
     {{1, 1, 0x0C, 0x07}, {2, 1, 0x01, 0x07}, {3, 1, 0x1A, 0x07}, {4, 1, 0x00, 0x07},
      {5, 1, 0x7F, 0x07}},
     6, 1},
    {"an ESC without [ is a glyph", "\x1bxA\x1b\x1b[31mB",
     {{1, 1, 0x1B, 0x07}, {2, 1, 'x', 0x07}, {3, 1, 'A', 0x07}, {4, 1, 0x1B, 0x07}, {5, 1, 'B', 0x04}},
     6, 1},
    {"unknown and private sequences are swallowed",
     "\x1b[?25l\x1b[=7h\x1b[6n\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18zA\x1b[?7;1m\x1b[1 mB",
     {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x07}}, 3, 1},
    {"a control byte breaks a sequence and acts", "xy\x1b[31\rA\x1b[3\x1b[32mB",
     {{1, 1, 'A', 0x07}, {2, 1, 'B', 0x02}}, 3, 1},
};

class ConsoleTest : public FakeWorld {};

TEST_F(ConsoleTest, DrawsByteStreamsAsAnsiSysDoes) {
  for (const Case& c : kCases) {
    platform::ResetScreen();
    platform::ResetConsole();
    unsigned tones = platform::ToneCount();
    platform::ConsoleWrite(c.bytes);
    for (const CellIs& want : c.cells) {
      const platform::Cell& got = Screen().At(want.col, want.row);
      EXPECT_EQ(got.ch, want.ch) << c.what << " at " << want.col << "," << want.row;
      if (want.attr >= 0) {
        EXPECT_EQ(got.attr, want.attr) << c.what << " at " << want.col << "," << want.row;
      }
    }
    EXPECT_EQ(Screen().cursorCol, c.cursorCol) << c.what;
    EXPECT_EQ(Screen().cursorRow, c.cursorRow) << c.what;
    EXPECT_EQ(platform::ToneCount() - tones, c.tones) << c.what;
  }
}

TEST_F(ConsoleTest, ARunDrawsWhatByteByByteDraws) {
  for (const Case& c : kCases) {
    platform::ResetScreen();
    platform::ResetConsole();
    for (char b : c.bytes) platform::ConsoleWrite(static_cast<uint8_t>(b));
    const platform::TextScreen byBytes = Screen();
    platform::ResetScreen();
    platform::ResetConsole();
    platform::ConsoleWrite(c.bytes);
    for (int r = 1; r <= platform::kScreenRows; ++r)
      for (int col = 1; col <= platform::kScreenCols; ++col)
        ASSERT_TRUE(Screen().At(col, r) == byBytes.At(col, r))
            << c.what << " at " << col << "," << r;
    EXPECT_EQ(Screen().cursorCol, byBytes.cursorCol) << c.what;
    EXPECT_EQ(Screen().cursorRow, byBytes.cursorRow) << c.what;
  }
}

TEST_F(ConsoleTest, ARunStopsAfterTheByteThatTakesTheCursorBelowItsRows) {
  struct Stop {
    const char* what;
    int col, row;
    std::string bytes;
    size_t written;
    int rowAfter;
  };
  const Stop stops[] = {
      {"glyphs wrap past column 80", 75, 23, "abcdefghij", 6, 24},
      {"a line feed", 1, 23, "ab\ncd", 3, 24},
      {"a cursor move", 1, 10, "x\x1b[24;1Hy", 8, 24},
      {"below already: one byte", 1, 24, "abc", 1, 24},
      {"never below", 1, 1, "abc\r\ndef", 8, 2},
  };
  for (const Stop& stop : stops) {
    platform::ResetScreen();
    platform::ResetConsole();
    Screen().cursorCol = stop.col;
    Screen().cursorRow = stop.row;
    EXPECT_EQ(platform::ConsoleWriteRun(stop.bytes, 23), stop.written) << stop.what;
    EXPECT_EQ(Screen().cursorRow, stop.rowAfter) << stop.what;
  }
}

TEST_F(ConsoleTest, SequenceSplitAcrossWritesStillActs) {
  platform::ConsoleWrite("\x1b");
  platform::ConsoleWrite("[1;3");
  platform::ConsoleWrite("4mX");
  EXPECT_EQ(Row(1), "X");
  EXPECT_EQ(AttrAt(1, 1), 0x09);
}

TEST_F(ConsoleTest, StrayBiosCursorIsKeptOnTheScreen) {
  Screen().cursorCol = 200;
  Screen().cursorRow = 0;
  platform::ConsoleWrite("Q");
  EXPECT_EQ(Screen().At(80, 1).ch, 'Q');
  EXPECT_EQ(Screen().cursorCol, 1);
  EXPECT_EQ(Screen().cursorRow, 2);
}

}  // namespace
