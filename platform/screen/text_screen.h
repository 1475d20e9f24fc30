// SPDX-License-Identifier: Apache-2.0
// The PC text screen: 80 x 25 cells of a code-page-437 character and an
// attribute, the BIOS cursor and the video mode. Everything local is drawn
// here; the host terminal only shows it.
#pragma once
#include <cstdint>

namespace platform {

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;  // foreground + 16 x background, blink in bit 7
  constexpr bool operator==(const Cell&) const = default;
};

struct TextScreen {
  Cell cells[kScreenRows][kScreenCols];
  int cursorCol = 1;  // 1-based, as the BIOS cursor
  int cursorRow = 1;
  // Cursor shape as BIOS scan lines; bit 5 of the start line hides it.
  uint8_t cursorStart = 6;
  uint8_t cursorEnd = 7;
  uint8_t videoMode = 3;  // 3 colour text, 7 monochrome

  Cell& At(int col, int row) { return cells[row - 1][col - 1]; }
  const Cell& At(int col, int row) const { return cells[row - 1][col - 1]; }
  bool CursorHidden() const { return (cursorStart & 0x20) != 0; }
};

TextScreen& Screen();

// Blank screen in light grey on black, cursor home, default shape.
void ResetScreen();

// The characters of one row, for tests and diagnostics.
void RowText(int row, char* out81);

}  // namespace platform
