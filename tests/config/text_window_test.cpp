// SPDX-License-Identifier: Apache-2.0
#include "config/window/text_window.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/speaker.h"
#include "platform/screen/text_screen.h"
#include "config/window/text_window_console.h"
#include "config/window/text_window_menu.h"
#include "support/fake_world.h"

namespace {

using platform::Cell;
using platform::Screen;

class TextWindowTest : public FakeWorld {
 protected:
  void SetUp() override {
    FakeWorld::SetUp();
    window::StartTextWindows();
  }

  // Every cell different in character and colour, so that a restore that
  // misses or shifts one shows.
  static void FillPattern() {
    for (int r = 1; r <= platform::kScreenRows; ++r)
      for (int c = 1; c <= platform::kScreenCols; ++c)
        Screen().At(c, r) = Cell{static_cast<uint8_t>(r * 80 + c), static_cast<uint8_t>(r * 7 + c)};
  }

  static bool SameCells(const platform::TextScreen& a, const platform::TextScreen& b) {
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
  }

  static void OpenMenuWindow() {
    window::OpenWindow(10, 5, 7, 25, 112, 7, window::frame::kSolid, 8, window::shadow::kShade, true);
  }
};

TEST_F(TextWindowTest, StartUpClearsTheScreenButLeavesTheCursor) {
  FillPattern();
  Screen().cursorCol = 33;
  Screen().cursorRow = 12;
  window::StartTextWindows();
  for (int r = 1; r <= platform::kScreenRows; ++r)
    for (int c = 1; c <= platform::kScreenCols; ++c) {
      ASSERT_EQ(Screen().At(c, r).ch, ' ');
      ASSERT_EQ(Screen().At(c, r).attr, 7);
    }
  EXPECT_EQ(Screen().cursorCol, 33);
  EXPECT_EQ(Screen().cursorRow, 12);
  EXPECT_EQ(window::OpenWindowCount(), 0);
}

TEST_F(TextWindowTest, ShadowedWindowHasSolidFrameInteriorAndShadeStrips) {
  OpenMenuWindow();
  // Frame rows 10-16, columns 5-29.
  for (auto [c, r] : {std::pair{5, 10}, {29, 10}, {5, 16}, {29, 16}, {17, 10}, {5, 13}}) {
    EXPECT_EQ(Screen().At(c, r).ch, 0xDB) << c << "," << r;
    EXPECT_EQ(AttrAt(c, r), 7);
  }
  EXPECT_EQ(Screen().At(6, 11).ch, ' ');
  EXPECT_EQ(AttrAt(6, 11), 112);
  EXPECT_EQ(AttrAt(28, 15), 112);
  // Two columns right of the frame from its second row, one row below it
  // from its third column to two past its right edge.
  for (auto [c, r] : {std::pair{30, 11}, {31, 11}, {31, 16}, {7, 17}, {31, 17}}) {
    EXPECT_EQ(Screen().At(c, r).ch, 0xB1) << c << "," << r;
    EXPECT_EQ(AttrAt(c, r), 8);
  }
  for (auto [c, r] : {std::pair{30, 10}, {32, 11}, {6, 17}, {32, 17}, {5, 18}}) {
    EXPECT_EQ(Screen().At(c, r).ch, ' ') << c << "," << r;
    EXPECT_EQ(AttrAt(c, r), 7);
  }
  // The interior is the current window, in its colour, cursor at its top left.
  EXPECT_EQ(window::WinLeft(), 6);
  EXPECT_EQ(window::WinTop(), 11);
  EXPECT_EQ(window::WinWidth(), 23);
  EXPECT_EQ(window::WinHeight(), 5);
  EXPECT_EQ(window::WinTextAttr(), 112);
  EXPECT_EQ(Screen().cursorCol, 6);
  EXPECT_EQ(Screen().cursorRow, 11);
}

TEST_F(TextWindowTest, DoubleFrameWithoutShadow) {
  window::OpenWindow(20, 10, 4, 60, 15, 10, window::frame::kDouble, 0, window::shadow::kNone, false);
  EXPECT_EQ(Screen().At(10, 20).ch, 0xC9);
  EXPECT_EQ(Screen().At(69, 20).ch, 0xBB);
  EXPECT_EQ(Screen().At(10, 23).ch, 0xC8);
  EXPECT_EQ(Screen().At(69, 23).ch, 0xBC);
  EXPECT_EQ(Screen().At(30, 20).ch, 0xCD);
  EXPECT_EQ(Screen().At(10, 21).ch, 0xBA);
  EXPECT_EQ(AttrAt(10, 20), 10);
  EXPECT_EQ(AttrAt(11, 21), 15);
  EXPECT_EQ(AttrAt(70, 21), 7);
  EXPECT_EQ(AttrAt(12, 24), 7);
  EXPECT_TRUE(clock.delays.empty()) << "only a growing window takes time";
}

TEST_F(TextWindowTest, GrowingFrameIsPacedByDelays) {
  OpenMenuWindow();
  EXPECT_FALSE(clock.delays.empty());
}

TEST_F(TextWindowTest, CloseWindowRestoresEveryCellCursorAndColour) {
  FillPattern();
  Screen().cursorCol = 40;
  Screen().cursorRow = 3;
  window::SetWinTextAttr(0x1E);
  const platform::TextScreen before = Screen();

  OpenMenuWindow();
  window::FrameTitle(window::title::kTopLeft, 124, "Scrawlbox 1.0");
  window::FrameTitle(window::title::kBottomRight, 124, "Configuration Editor");
  window::WinWrite("text that wraps and scrolls inside the menu window");
  window::OpenWindow(20, 5, 3, 70, 15, 10, window::frame::kDouble, 0, window::shadow::kNone, false);
  window::WinWrite("inner");
  ASSERT_EQ(window::OpenWindowCount(), 2);

  window::CloseWindow();
  EXPECT_EQ(window::WinLeft(), 6) << "the menu window is current again";
  EXPECT_EQ(window::WinTextAttr(), 112);
  window::CloseWindow();

  EXPECT_TRUE(SameCells(Screen(), before));
  EXPECT_EQ(Screen().cursorCol, 40);
  EXPECT_EQ(Screen().cursorRow, 3);
  EXPECT_EQ(window::WinTextAttr(), 0x1E);
  EXPECT_EQ(window::WinWidth(), 80);
  EXPECT_EQ(window::WinHeight(), 25);
}

TEST_F(TextWindowTest, ShadowCutAtTheScreenEdgeStillRestores) {
  FillPattern();
  const platform::TextScreen before = Screen();
  window::OpenWindow(20, 60, 6, 21, 112, 7, window::frame::kSolid, 8, window::shadow::kShade, false);
  window::CloseWindow();
  EXPECT_TRUE(SameCells(Screen(), before));
}

TEST_F(TextWindowTest, FrameTitlesAtTheSixPositions) {
  // Frame columns 10-69, rows 20-23.
  window::OpenWindow(20, 10, 4, 60, 15, 10, window::frame::kDouble, 0, window::shadow::kNone, false);
  struct Case {
    int position;
    const char* text;
    int row, startCol;
  } cases[] = {
      {window::title::kTopLeft, "TL", 20, 12},       {window::title::kTopCentre, "centre", 20, 37},
      {window::title::kTopRight, "TR", 20, 66},      {window::title::kBottomLeft, "BL", 23, 12},
      {window::title::kBottomCentre, "odd", 23, 39}, {window::title::kBottomRight, "BRX", 23, 65},
  };
  for (const Case& c : cases) {
    window::FrameTitle(c.position, 124, c.text);
    const int length = static_cast<int>(std::strlen(c.text));
    for (int i = 0; i < length; ++i) {
      EXPECT_EQ(Screen().At(c.startCol + i, c.row).ch, c.text[i]) << c.text;
      EXPECT_EQ(AttrAt(c.startCol + i, c.row), 124) << c.text;
    }
    EXPECT_EQ(Screen().At(c.startCol - 1, c.row).attr, 10) << c.text;
    EXPECT_EQ(Screen().At(c.startCol + length, c.row).attr, 10) << c.text;
  }
  EXPECT_EQ(Screen().At(67, 20).ch, 'R');
  EXPECT_EQ(Screen().At(68, 20).ch, 0xCD) << "right titles end two columns before the corner";
}

TEST_F(TextWindowTest, TitleLongerThanTheFrameStaysOnIt) {
  FillPattern();
  const platform::TextScreen before = Screen();
  window::OpenWindow(5, 30, 3, 10, 15, 10, window::frame::kDouble, 0, window::shadow::kNone, false);
  window::FrameTitle(window::title::kTopCentre, 15, "[ a title far wider than its window ]");
  EXPECT_EQ(Screen().At(29, 5).ch, before.At(29, 5).ch);
  EXPECT_EQ(Screen().At(40, 5).ch, before.At(40, 5).ch);
  window::CloseWindow();
  EXPECT_TRUE(SameCells(Screen(), before));
}

TEST_F(TextWindowTest, FullStackSaysNoMemoryAndOpensNothing) {
  for (int i = 0; i < window::kMaxWindows; ++i)
    window::OpenWindow(2 + i, 2 + i, 10, 30, 15, 10, window::frame::kSingle, 0, 0, false);
  const int left = window::WinLeft();
  window::WinGotoXY(1, 1);
  window::OpenWindow(1, 1, 5, 5, 15, 10, window::frame::kSingle, 0, 0, false);
  EXPECT_EQ(window::OpenWindowCount(), window::kMaxWindows);
  EXPECT_EQ(window::WinLeft(), left);
  EXPECT_EQ(Row(2 + window::kMaxWindows).substr(left - 1, 20), "No memory available!");
}

TEST_F(TextWindowTest, WritingWrapsAtTheRightEdgeAndScrollsTheWindowOnly) {
  FillPattern();
  // Interior: columns 11-15, rows 6-7.
  window::OpenWindow(5, 10, 4, 7, 0x1F, 0x1F, window::frame::kSingle, 0, 0, false);
  window::WinWrite("abcdefghijkl");
  EXPECT_EQ(Row(6).substr(10, 5), "fghij");
  EXPECT_EQ(Row(7).substr(10, 5), "kl   ");
  EXPECT_EQ(AttrAt(15, 7), 0x1F);
  EXPECT_EQ(window::WinWhereX(), 3);
  EXPECT_EQ(window::WinWhereY(), 2);
  EXPECT_EQ(Screen().At(16, 6).ch, 0xB3) << "the frame is untouched";
  EXPECT_EQ(Screen().At(11, 5).ch, 0xC4);

  window::WinWriteLn("");
  window::WinWrite("x");
  EXPECT_EQ(Row(6).substr(10, 5), "kl   ");
  EXPECT_EQ(Row(7).substr(10, 5), "x    ");

  window::WinClear();
  EXPECT_EQ(Row(6).substr(10, 5), "     ");
  EXPECT_EQ(window::WinWhereX(), 1);
  EXPECT_EQ(window::WinWhereY(), 1);
}

TEST_F(TextWindowTest, WindowConsoleActsOnBelBsCrAndLfAndDrawsEveryOtherByte) {
  window::SetTextWindow(11, 6, 15, 7);
  window::WinGotoXY(1, 1);
  const unsigned tones = platform::ToneCount();
  // BS stops at the window's left edge; TAB and ESC show as glyphs.
  window::WinWrite("\b\ta\x1b\a\bb\r\nc");
  EXPECT_EQ(Screen().At(11, 6).ch, 0x09);
  EXPECT_EQ(Row(6).substr(10, 5), "\tab");
  EXPECT_EQ(Row(7).substr(10, 1), "c");
  EXPECT_EQ(platform::ToneCount() - tones, 1u);
  EXPECT_EQ(window::WinWhereX(), 2);
  EXPECT_EQ(window::WinWhereY(), 2);
}

TEST_F(TextWindowTest, LineInputEchoesAndEdits) {
  window::WinGotoXY(5, 3);
  keys.Type("12");
  keys.Push(platform::key::kBackspace);
  keys.Type("3 x");
  keys.Push(platform::key::kLeft);  // keys without a character are not typed
  keys.Push(platform::key::kEnter);
  EXPECT_EQ(window::WinReadLn(), "13 x");
  EXPECT_EQ(Row(3), "    13 x");
  EXPECT_EQ(window::WinWhereX(), 1);
  EXPECT_EQ(window::WinWhereY(), 4);

  keys.Type("wrong");
  keys.Push(platform::key::kEsc);
  keys.Type("7\r");
  EXPECT_EQ(window::WinReadLn(), "7");
  EXPECT_EQ(Row(4), "7");
}

TEST_F(TextWindowTest, LineInputIsBounded) {
  const unsigned tones = platform::ToneCount();
  for (int i = 0; i < window::kMaxLineInput + 3; ++i) keys.Type("9");
  keys.Type("\r");
  EXPECT_EQ(window::WinReadLn().size(), static_cast<size_t>(window::kMaxLineInput));
  EXPECT_EQ(platform::ToneCount() - tones, 3u);
}

class PopupMenuTest : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    OpenMenuWindow();
    const char* labels[] = {"System Information  ", "Sysop Security Level", "Dropfile Path       ",
                            "Max Wall Entries    ", "QUIT TO DOS         "};
    for (int i = 0; i < 5; ++i) menu.Items[i] = labels[i];
    menu.ItemCount = 5;
    menu.DefaultItem = 1;
    menu.CurrentItem = 1;
    menu.BarColor = 10;
    menu.HotKeyColor = 121;
  }

  // The bar covers the label and one cell each side: columns 6-27 of the
  // item's row (the label is centred at 7-26).
  static bool BarOn(int item) {
    for (int c = 6; c <= 27; ++c)
      if (AttrAt(c, 10 + item) != 10) return false;
    return AttrAt(5, 10 + item) == 7 && AttrAt(28, 10 + item) == 112;
  }

  window::MenuRecord menu;
};

TEST_F(PopupMenuTest, ItemsAreCentredOnTheirRows) {
  keys.Push(platform::key::kEnter);
  window::PopupMenu(menu);
  EXPECT_EQ(menu.CurrentItem, 1);
  EXPECT_EQ(Row(11).substr(6, 20), "System Information  ");
  EXPECT_EQ(Row(15).substr(6, 20), "QUIT TO DOS         ");
  EXPECT_TRUE(BarOn(1));
  EXPECT_EQ(AttrAt(7, 12), 112);
}

TEST_F(PopupMenuTest, BarWrapsBothWays) {
  struct Case {
    std::vector<uint16_t> moves;
    int chosen;
  } cases[] = {
      {{platform::key::kUp}, 5},
      {{platform::key::kLeft, platform::key::kLeft}, 4},
      {{platform::key::kUp, platform::key::kDown}, 1},
      {{platform::key::kDown, platform::key::kDown, platform::key::kDown, platform::key::kDown,
        platform::key::kRight},
       1},
      {{platform::key::kDown, platform::key::kF1, 'x', platform::key::kTab}, 2},
  };
  for (const Case& c : cases) {
    for (uint16_t k : c.moves) keys.Push(k);
    keys.Push(platform::key::kEnter);
    menu.CurrentItem = 1;
    window::PopupMenu(menu);
    EXPECT_EQ(menu.CurrentItem, c.chosen);
    for (int item = 1; item <= 5; ++item) EXPECT_EQ(BarOn(item), item == c.chosen) << item;
  }
}

TEST_F(PopupMenuTest, EscGivesNoChoice) {
  keys.Push(platform::key::kDown);
  keys.Push(platform::key::kEsc);
  window::PopupMenu(menu);
  EXPECT_EQ(menu.CurrentItem, 0);
}

TEST_F(PopupMenuTest, StartsOnTheDefaultItemWhenNoneIsCurrent) {
  menu.CurrentItem = 0;
  menu.DefaultItem = 3;
  keys.Push(platform::key::kEnter);
  window::PopupMenu(menu);
  EXPECT_EQ(menu.CurrentItem, 3);
}

TEST_F(PopupMenuTest, HotKeysChooseByFirstLetter) {
  menu.HotKeys = true;
  keys.Type("m");
  window::PopupMenu(menu);
  EXPECT_EQ(menu.CurrentItem, 4);
  EXPECT_EQ(AttrAt(7, 15), 121) << "Q of QUIT in the hot-key colour";
}

}  // namespace
