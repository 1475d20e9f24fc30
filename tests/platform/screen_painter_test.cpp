// SPDX-License-Identifier: Apache-2.0
// The painter when a terminal takes only part of a paint: whatever the
// byte it was cut at, the next paint leaves the terminal showing the
// screen, and repaints only what the terminal did not get.
#include "platform/host/screen_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/reference_terminal.h"

namespace {

using platform::Cell;
using platform::ScreenPainter;
using platform::TextScreen;

// Every kind of cell a paint writes: glyphs of one, two and three UTF-8
// bytes, colours bright and blinking, blanks on colour.
void Fill(TextScreen& screen, unsigned seed) {
  for (int r = 1; r <= platform::kScreenRows; ++r) {
    for (int c = 1; c <= platform::kScreenCols; ++c) {
      seed = seed * 1103515245u + 12345u;
      uint8_t ch = static_cast<uint8_t>(seed >> 16);
      if (ch < 32 && (seed & 0x100)) ch = ' ';
      screen.At(c, r) = Cell{ch, static_cast<uint8_t>(seed >> 24)};
    }
  }
  screen.cursorCol = 1 + static_cast<int>(seed % 80);
  screen.cursorRow = 1 + static_cast<int>((seed >> 8) % 25);
}

std::string Paint(ScreenPainter& painter, const TextScreen& screen) {
  std::string out(ScreenPainter::kMaxPaint, '\0');
  out.resize(painter.Paint(screen, out.data()));
  return out;
}

// A first paint cut at `cut` bytes, then the paint that repairs it: the
// terminal shows the screen, and the repair holds only cells that were not
// wholly sent.
void CutAndRepair(const TextScreen& before, const TextScreen& after, bool firstPaint, size_t step) {
  ScreenPainter sizing;
  if (!firstPaint) Paint(sizing, before);
  const size_t total = Paint(sizing, after).size();
  for (size_t cut = 0; cut <= total; cut += (cut + 1 >= total ? 1 : step)) {
    ScreenPainter painter;
    ReferenceTerminal terminal;
    ScreenPainter twice;  // the repair cut too, after its first byte
    ReferenceTerminal twiceTerminal;
    if (!firstPaint) {
      terminal.Feed(Paint(painter, before));
      twiceTerminal.Feed(Paint(twice, before));
    }
    std::string paint = Paint(painter, after);
    Paint(twice, after);
    ASSERT_EQ(paint.size(), total);
    terminal.Feed(paint.substr(0, cut));
    twiceTerminal.Feed(paint.substr(0, cut));
    if (cut < total) {
      painter.Cut(cut);
      twice.Cut(cut);
    }
    std::string repair = Paint(painter, after);
    terminal.Feed(repair);
    ASSERT_EQ(terminal.Differences(after), "") << "cut at byte " << cut << " of " << total;
    if (cut == total) {
      EXPECT_EQ(repair, "") << "nothing was lost, nothing is repainted";
    } else {
      // A glyph's rest, or CAN for a sequence cut in the middle.
      uint8_t first = static_cast<uint8_t>(repair[0]);
      EXPECT_TRUE(first == 0x18 || (first >= 0x80 && first <= 0xBF)) << "cut at byte " << cut;
      twiceTerminal.Feed(Paint(twice, after).substr(0, 1));
      twice.Cut(1);
      twiceTerminal.Feed(Paint(twice, after));
      ASSERT_EQ(twiceTerminal.Differences(after), "") << "cut at byte " << cut << ", then after one byte";
    }
    // Past a whole paint's clearing, only what did not arrive comes again
    // (with one cursor move and colour to begin it).
    if (cut >= 32) {
      EXPECT_LE(repair.size(), total - cut + 32) << "cut at byte " << cut;
    }
  }
}

TEST(ScreenPainterCut, AWholePaintCutAnywhereIsRepairedByTheNext) {
  TextScreen screen;
  Fill(screen, 7);
  CutAndRepair(screen, screen, true, 41);
}

TEST(ScreenPainterCut, ADifferenceCutAnywhereIsRepairedByTheNext) {
  TextScreen before;
  Fill(before, 11);
  TextScreen after = before;
  TextScreen other;
  Fill(other, 12);
  // Scattered cells and a whole line change, and the cursor moves.
  for (int i = 0; i < 300; ++i) after.cells[i * 7 % 25][i * 13 % 80] = other.cells[i % 25][i % 80];
  for (int c = 1; c <= 80; ++c) after.At(c, 24) = other.At(c, 24);
  after.cursorCol = 40;
  after.cursorRow = 12;
  CutAndRepair(before, after, false, 5);
}

TEST(ScreenPainterCut, CellsThatArrivedBeforeTheCutAreNotRepainted) {
  TextScreen before;
  TextScreen after = before;
  for (int c = 1; c <= 80; ++c) after.At(c, 5) = Cell{'A', 0x1E};
  for (int c = 1; c <= 80; ++c) after.At(c, 9) = Cell{'B', 0x1E};
  ScreenPainter painter;
  Paint(painter, before);
  std::string paint = Paint(painter, after);
  // Cut just after row 5: row 9 alone comes again.
  size_t rowNine = paint.find("\x1b[9;1H");
  ASSERT_NE(rowNine, std::string::npos);
  painter.Cut(rowNine);
  std::string repair = Paint(painter, after);
  EXPECT_EQ(repair.find('A'), std::string::npos);
  EXPECT_EQ(std::count(repair.begin(), repair.end(), 'B'), 80);
}

}  // namespace
