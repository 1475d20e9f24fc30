// SPDX-License-Identifier: Apache-2.0
#include "kit/term/screen_redraw.h"

#include "platform/screen/ansi_colour.h"

namespace kit {

namespace {

constexpr char kFormFeed = 12;
constexpr uint8_t kClearAttr = 0x07;

// The codes a caller's terminal acts on rather than shows (the local
// console draws the others' glyphs, as ANSI-BBS terminals do).
constexpr uint32_t kActing = 1u << 0 | 1u << 7 | 1u << 8 | 1u << 9 | 1u << 10 | 1u << 12 | 1u << 13 | 1u << 27;

// A cell's character as the caller may be sent it: never one that acts.
char Shown(const platform::Cell& cell) {
  return cell.ch < 32 && (kActing >> cell.ch & 1) ? ' ' : static_cast<char>(cell.ch);
}

// How many cells of the row show something on a cleared screen (a blank
// on black shows nothing, whatever its foreground).
int UsedLength(const platform::TextScreen& screen, int row) {
  int used = platform::kScreenCols;
  while (used > 0) {
    const platform::Cell& cell = screen.At(used, row);
    if (Shown(cell) != ' ' || (cell.attr & 0xF0) != 0) break;
    --used;
  }
  return used;
}

void Position(std::string& out, int row, int col) {
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

std::string AnsiRedraw(const platform::TextScreen& screen, int lastRow, uint8_t attrInForce) {
  std::string out = AttrColourCode(kClearAttr) + "\x1b[2J";
  uint8_t current = kClearAttr;
  for (int row = 1; row <= lastRow; ++row) {
    const int used = UsedLength(screen, row);
    if (used == 0) continue;
    Position(out, row, 1);
    for (int col = 1; col <= used; ++col) {
      const platform::Cell& cell = screen.At(col, row);
      if (cell.attr != current) {
        current = cell.attr;
        out += AttrColourCode(current);
      }
      out += Shown(cell);
    }
  }
  Position(out, screen.cursorRow, screen.cursorCol);
  if (current != attrInForce) out += AttrColourCode(attrInForce);
  return out;
}

std::string PlainRedraw(const platform::TextScreen& screen, int lastRow) {
  std::string out(1, kFormFeed);
  const int cursorRow = screen.cursorRow < lastRow ? screen.cursorRow : lastRow;
  for (int row = 1; row < cursorRow; ++row) {
    const int used = UsedLength(screen, row);
    for (int col = 1; col <= used; ++col) out += Shown(screen.At(col, row));
    out += "\r\n";
  }
  for (int col = 1; col < screen.cursorCol; ++col) out += Shown(screen.At(col, cursorRow));
  return out;
}

}  // namespace

std::string AttrColourCode(uint8_t attr) {
  return platform::AnsiColorCode(platform::Colour::FromAttr(attr));
}

std::string RedrawBytes(const platform::TextScreen& screen, int lastRow, uint8_t attrInForce, bool ansi) {
  return ansi ? AnsiRedraw(screen, lastRow, attrInForce) : PlainRedraw(screen, lastRow);
}

}  // namespace kit
