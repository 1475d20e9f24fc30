// SPDX-License-Identifier: Apache-2.0
#include "tools/monitor/monitor_overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tools/monitor/monitor_keys.h"

namespace monitor {
namespace {

// A door's screen with its row number in every cell, to see what is left.
platform::TextScreen DoorScreen() {
  // Row 1 is filled with A and row 25 with Y, so no cell is blank and a row the overlay has
  // touched cannot pass for the door's.
  platform::TextScreen screen;
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    for (int col = 1; col <= platform::kScreenCols; ++col)
      screen.At(col, row) = {static_cast<uint8_t>('@' + row), 0x07};
  }
  return screen;
}

// Keeps the blanks at the end, so a row is 80 characters long and has to be compared with padded
// text.
std::string RowOf(const platform::TextScreen& screen, int row) {
  std::string text;
  for (int col = 1; col <= platform::kScreenCols; ++col) text += static_cast<char>(screen.At(col, row).ch);
  return text;
}

// The text may have 80 characters at the most: with more, the unsigned subtraction would wrap
// round to a huge count. That is why the case of 85 w's spells out its row instead.
std::string Filled(std::string_view text) { return std::string(text) + std::string(80 - text.size(), ' '); }

TEST(MonitorOverlay, TakesARowALineUpToFourTheLastOnRow25AndLeavesTheRowsAbove) {
  const std::string wide(85, 'w');
  const std::vector<std::string> help = HelpLines(24);
  // The cases index help up to its fourth line, and the one that passes all of it shows the limit
  // only if there is a fifth to leave out.
  ASSERT_GT(help.size(), 4u);
  const struct {
    std::vector<std::string> lines;
    std::vector<std::string> shown;  // from the first row the overlay takes
  } cases[] = {
      {{"a notice"}, {Filled("a notice")}},
      {{"first", "second"}, {Filled("first"), Filled("second")}},
      {{help[0], help[1], help[2]}, {Filled(help[0]), Filled(help[1]), Filled(help[2])}},
      {help, {Filled(help[0]), Filled(help[1]), Filled(help[2]), Filled(help[3])}},
      {{wide}, {std::string(80, 'w')}},
  };
  for (const auto& c : cases) {
    // The views point into the strings of the case, which outlive the overlay made from them.
    std::vector<std::string_view> lines(c.lines.begin(), c.lines.end());
    Overlay overlay;
    SetOverlay(overlay, lines);
    platform::TextScreen screen = DoorScreen();
    DrawOverlay(overlay, screen);
    // One line starts on row 25 and four start on row 22, since the last line shown sits on row
    // 25.
    const int first = platform::kScreenRows - static_cast<int>(c.shown.size()) + 1;
    for (int row = 1; row < first; ++row) EXPECT_EQ(RowOf(screen, row), std::string(80, '@' + row)) << row;
    for (int row = first; row <= platform::kScreenRows; ++row) {
      EXPECT_EQ(RowOf(screen, row), c.shown[static_cast<size_t>(row - first)]) << c.lines[0] << " row " << row;
      // The colour must reach all 80 columns, the padding after a short line included.
      for (int col = 1; col <= platform::kScreenCols; ++col) EXPECT_EQ(screen.At(col, row).attr, kOverlayAttr);
    }
  }
}

TEST(MonitorOverlay, AShorterOneAfterALongerTakesOnlyItsOwnRows) {
  const std::vector<std::string_view> three = {"one", "two", "three"}, one = {"notice"};
  Overlay overlay;
  SetOverlay(overlay, three);
  // The second call replaces the first, its count of lines included. If the three rows were still
  // held, rows 23 and 24 would be taken from the door as well.
  SetOverlay(overlay, one);
  // The screen is made afresh after both calls, so whatever is on it comes from the one drawing
  // below.
  platform::TextScreen screen = DoorScreen();
  DrawOverlay(overlay, screen);
  EXPECT_EQ(RowOf(screen, 24), std::string(80, '@' + 24));
  EXPECT_EQ(RowOf(screen, 25), Filled("notice"));
}

}  // namespace
}  // namespace monitor
