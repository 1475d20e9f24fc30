// SPDX-License-Identifier: Apache-2.0
#include "platform/host/screen_painter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/text/cp437.h"

namespace platform {
namespace {

// PC colour number to ANSI colour digit.
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

constexpr int kLongestCell = sizeof "\x1b[25;80H" - 1 + sizeof "\x1b[0;5;97;47m" - 1 + 3;
static_assert(kLongestCell <= 23, "kMaxPaint counts 23 bytes a cell");

bool Shows(const Cell& cell) {
  bool blank = cell.ch == 0 || cell.ch == ' ' || cell.ch == 0xFF;
  return !blank || (cell.attr & 0x70) != 0;
}

// Each attribute's colour sequence, made once: a paint of ANSI art changes
// colour every few cells.
struct ColourSequence {
  char bytes[12];
  uint8_t length;
};

constexpr auto kColourSequences = [] {
  std::array<ColourSequence, 256> sequences{};
  for (int attr = 0; attr < 256; ++attr) {
    ColourSequence& s = sequences[static_cast<size_t>(attr)];
    char* p = s.bytes;
    for (char c : {'\x1b', '[', '0', ';'}) *p++ = c;
    if (attr & 0x80) {
      *p++ = '5';
      *p++ = ';';
    }
    *p++ = (attr & 0x08) ? '9' : '3';
    *p++ = kAnsiDigit[attr & 0x07];
    *p++ = ';';
    *p++ = '4';
    *p++ = kAnsiDigit[(attr >> 4) & 0x07];
    *p++ = 'm';
    s.length = static_cast<uint8_t>(p - s.bytes);
  }
  return sequences;
}();

}  // namespace

// Appends to a buffer that is known to be large enough.
struct PaintBuffer {
  char* start;
  char* p;

  void Put(const char* s) {
    while (*s) *p++ = *s++;
  }
  void Num(int n) {
    if (n >= 10) Num(n / 10);
    *p++ = static_cast<char>('0' + n % 10);
  }
  void MoveTo(int col, int row) {
    Put("\x1b[");
    Num(row);
    *p++ = ';';
    Num(col);
    *p++ = 'H';
  }
  // Always from a reset, so that nothing of an earlier colour lingers.
  void Colour(uint8_t attr) {
    const ColourSequence& sequence = kColourSequences[attr];
    std::memcpy(p, sequence.bytes, sizeof sequence.bytes);
    p += sequence.length;
  }
  size_t Size() const { return static_cast<size_t>(p - start); }
};

bool BlockCursor(const TextScreen& screen) {
  const int cellHeight = screen.videoMode == 7 ? 14 : 8;
  const int start = screen.cursorStart & 0x1F;
  const int end = screen.cursorEnd & 0x1F;
  if (start > end) return true;  // a split cursor covers most of the cell
  return (end - start + 1) * 2 >= cellHeight;
}

// The rest of a glyph the terminal got only the start of: a terminal left
// with half a character draws a broken one somewhere. CAN ends a sequence
// it got only the start of.
void ScreenPainter::ResumeAfterCut(PaintBuffer& o) {
  for (size_t i = 0; i < tailLength_; ++i) *o.p++ = tail_[i];
  tailInPaint_ = tailLength_;
  tailLength_ = 0;
  if (cut_) {
    *o.p++ = 0x18;
    cut_ = false;
  }
}

void ScreenPainter::ClearWholeTerminal(PaintBuffer& o) {
  // Line wrap off: painting the last column must never scroll.
  o.Put("\x1b[?7l\x1b[0m\x1b[H\x1b[2J");
  clearEnd_ = o.Size();
  attr_ = -1;
  col_ = 1;
  row_ = 1;
}

// Every cell that differs from what the terminal shows (every cell when
// `all`), each remembered with where its bytes end, for a cut.
void ScreenPainter::PaintChangedCells(const TextScreen& screen, PaintBuffer& o, bool all) {
  paintedCount_ = 0;
  for (int r = 1; r <= kScreenRows; ++r) {
    // A row the terminal shows as it stands is passed over whole.
    if (!all && std::memchr(stale_[r - 1], true, sizeof stale_[r - 1]) == nullptr &&
        std::memcmp(screen.cells[r - 1], shown_[r - 1], sizeof shown_[r - 1]) == 0)
      continue;
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& cell = screen.At(c, r);
      Cell& shown = shown_[r - 1][c - 1];
      bool& stale = stale_[r - 1][c - 1];
      if (!all && !stale && cell == shown) continue;
      if (row_ != r || col_ != c) o.MoveTo(c, r);
      if (attr_ != cell.attr) o.Colour(cell.attr);
      // Code page 437's printable ASCII is ASCII: no table, no call.
      if (cell.ch >= 0x20 && cell.ch < 0x7F)
        *o.p++ = static_cast<char>(cell.ch);
      else
        o.p += Cp437ToUtf8(cell.ch, o.p);
      shown = cell;
      stale = false;
      paintedCell_[paintedCount_] = static_cast<uint16_t>((r - 1) * kScreenCols + (c - 1));
      paintedEnd_[paintedCount_++] = static_cast<uint16_t>(o.Size());
      attr_ = cell.attr;
      row_ = r;
      // At the last column terminals differ in where the cursor is left.
      col_ = c < kScreenCols ? c + 1 : 0;
    }
  }
}

// The cursor: hidden, or where the screen has it, in its shape.
void ScreenPainter::PaintCursor(const TextScreen& screen, PaintBuffer& o) {
  if (screen.CursorHidden()) {
    if (hidden_ != 1) o.Put("\x1b[?25l");
    hidden_ = 1;
    return;
  }
  const int col = std::clamp(screen.cursorCol, 1, kScreenCols);
  const int row = std::clamp(screen.cursorRow, 1, kScreenRows);
  if (row_ != row || col_ != col) o.MoveTo(col, row);
  row_ = row;
  col_ = col;
  const int block = BlockCursor(screen) ? 1 : 0;
  if (block_ != block) {
    // Blinking, as the PC's cursor is.
    if (linuxConsole_) {
      o.Put(block ? "\x1b[?6c" : "\x1b[?2c");
    } else {
      o.Put(block ? "\x1b[1 q" : "\x1b[3 q");
    }
  }
  block_ = block;
  if (hidden_ != 0) o.Put("\x1b[?25h");
  hidden_ = 0;
}

size_t ScreenPainter::Paint(const TextScreen& screen, char* out) {
  PaintBuffer o{out, out};
  ResumeAfterCut(o);
  const bool all = !valid_;
  clearEnd_ = 0;
  if (all) ClearWholeTerminal(o);
  PaintChangedCells(screen, o, all);
  valid_ = true;
  PaintCursor(screen, o);
  return o.Size();
}

void ScreenPainter::Cut(size_t sent) {
  if (sent < tailInPaint_) {
    // Still inside the rest of an earlier glyph: it stays first in line.
    tailLength_ = tailInPaint_ - sent;
    std::memmove(tail_, tail_ + sent, tailLength_);
  } else {
    cut_ = true;
  }
  if (sent < clearEnd_) valid_ = false;
  for (int i = paintedCount_ - 1; i >= 0 && paintedEnd_[i] > sent; --i) {
    const int row = paintedCell_[i] / kScreenCols;
    const int col = paintedCell_[i] % kScreenCols;
    char glyph[3];
    const size_t length = static_cast<size_t>(Cp437ToUtf8(shown_[row][col].ch, glyph));
    const size_t glyphStart = paintedEnd_[i] - length;
    if (sent > glyphStart) {
      // Cut inside the glyph, after its cursor move and colour: once the
      // rest of it arrives the cell is right.
      tailLength_ = paintedEnd_[i] - sent;
      std::memcpy(tail_, glyph + (sent - glyphStart), tailLength_);
      cut_ = false;
    } else {
      stale_[row][col] = true;
    }
  }
  tailInPaint_ = 0;
  paintedCount_ = 0;
  clearEnd_ = 0;
  attr_ = -1;
  col_ = 0;
  row_ = 0;
  hidden_ = -1;
  block_ = -1;
}

size_t ScreenPainter::Finish(char* out) const {
  PaintBuffer o{out, out};
  for (size_t i = 0; i < tailLength_; ++i) *o.p++ = tail_[i];
  if (cut_) *o.p++ = 0x18;
  o.Put("\x1b[0m\x1b[?7h");
  o.Put(linuxConsole_ ? "\x1b[?0c" : "\x1b[0 q");
  o.Put("\x1b[?25h");
  if (valid_) {
    const int below = LowestUsedRow() + 1;
    if (below <= kScreenRows) {
      o.MoveTo(1, below);
    } else {
      o.MoveTo(1, kScreenRows);
      o.Put("\r\n");
    }
  }
  return o.Size();
}

int ScreenPainter::LowestUsedRow() const {
  for (int r = kScreenRows; r >= 1; --r)
    for (int c = 1; c <= kScreenCols; ++c)
      if (Shows(shown_[r - 1][c - 1])) return r;
  return 0;
}

}  // namespace platform
