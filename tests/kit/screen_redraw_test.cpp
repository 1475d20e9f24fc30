// SPDX-License-Identifier: Apache-2.0
// The bytes that draw a caller's screen again, fed to a console of their
// own: the same screen comes back, for real ANSI art as for a few cells.
#include "kit/term/screen_redraw.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/screen/console.h"
#include "platform/screen/text_screen.h"

namespace {

const std::string kArt = std::string(SCRAWL_TEST_DATA) + "/ansi/";

// Read in binary, so that carriage returns and control bytes reach the console unchanged.
std::string Art(const char* name) {
  std::ifstream in(kArt + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a cell shows: a blank on black shows no foreground.
bool SameShown(const platform::Cell& a, const platform::Cell& b) {
  if (a.ch != b.ch) return false;
  // The high four bits hold the background, and for a blank they alone count: 0x07 and 0x02 look
  // the same, 0x17 and 0x07 do not.
  return a.ch == ' ' ? (a.attr & 0xF0) == (b.attr & 0xF0) : a.attr == b.attr;
}

TEST(ScreenRedraw, AnAnsiCallersScreenComesBackCellForCellWithCursorAndColour) {
  // The drawn screen ends by moving to column 7 of row 12 and setting a colour without writing
  // there, so the cursor and the colour cannot be had from the last cell drawn.
  const std::string screens[] = {
      Art("enigma-MATRIX.ANS"),
      Art("edandd-ANSICRED.ANS"),
      "\x1b[0;1;33;44mKilroy\x1b[5;20H\x1b[0;5;31;40mwas\x1b[23;79Hhere\x1b[12;7H\x1b[0;1;32;40m",
  };
  for (const std::string& drawn : screens) {
    platform::ResetScreen();
    platform::ResetConsole();
    platform::ConsoleWrite(drawn);
    // A copy, because the console is reset before the redraw and compared with this afterwards.
    const platform::TextScreen before = platform::Screen();
    const uint8_t attr = platform::ConsoleAttr();
    const std::string bytes = kit::RedrawBytes(before, 23, attr, true);

    platform::ResetScreen();
    platform::ResetConsole();
    // Other text in another colour is on the screen first, so the bytes must bring back blank
    // cells too and not only the drawn ones.
    platform::ConsoleWrite("\x1b[0;1;36;40mChat with the sysop\x1b[3;1HHello");
    platform::ConsoleWrite(bytes);
    for (int row = 1; row <= 23; ++row)
      for (int col = 1; col <= platform::kScreenCols; ++col)
        EXPECT_TRUE(SameShown(platform::Screen().At(col, row), before.At(col, row)))
            << "column " << col << ", row " << row;
    EXPECT_EQ(platform::Screen().cursorCol, before.cursorCol);
    EXPECT_EQ(platform::Screen().cursorRow, before.cursorRow);
    EXPECT_EQ(platform::ConsoleAttr(), attr);
  }
}

TEST(ScreenRedraw, WithoutAnsiTheTextDownToTheCursorAndNoEscape) {
  platform::ResetScreen();
  platform::ResetConsole();
  platform::ConsoleWrite("Welcome\r\n\r\nYour Choice?\r\n-> Kilroy was ");
  const std::string bytes = kit::RedrawBytes(platform::Screen(), 23, platform::ConsoleAttr(), false);
  // A form feed takes the place of the ANSI clear. Rows end at their last character, the empty row
  // is a bare line end, and the blank after "was" stays because the cursor stands behind it.
  EXPECT_EQ(bytes, "\x0cWelcome\r\n\r\nYour Choice?\r\n-> Kilroy was ");
}

}  // namespace
