// SPDX-License-Identifier: Apache-2.0
#include "platform/screen/screen_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "platform/screen/text_screen.h"
#include "platform/speaker.h"

namespace platform {
namespace {


void ScrollUp(const ScreenWriter& w) {
  TextScreen& s = Screen();
  if (w.left == 1 && w.right == kScreenCols) {
    std::memmove(&s.cells[w.top - 1], &s.cells[w.top], sizeof s.cells[0] * (w.bottom - w.top));
  } else {
    const size_t width = sizeof(Cell) * (w.right - w.left + 1);
    for (int r = w.top; r < w.bottom; ++r) std::memmove(&s.At(w.left, r), &s.At(w.left, r + 1), width);
  }
  for (int c = w.left; c <= w.right; ++c) s.At(c, w.bottom) = Cell{' ', w.attr};
}

void LineFeed(const ScreenWriter& w, TextScreen& s) {
  if (s.cursorRow < w.bottom) {
    ++s.cursorRow;
  } else {
    ScrollUp(w);
  }
}

void DrawGlyph(const ScreenWriter& w, TextScreen& s, uint8_t ch) {
  s.At(s.cursorCol, s.cursorRow) = Cell{ch, w.attr};
  if (s.cursorCol < w.right) {
    ++s.cursorCol;
  } else {
    s.cursorCol = w.left;
    LineFeed(w, s);
  }
}

// A control character of w.controls, ESC aside; any other is drawn.
void Control(const ScreenWriter& w, TextScreen& s, uint8_t ch) {
  switch (ch) {
    case 7:
      Sound(800, 200);
      return;
    case 8:
      if (s.cursorCol > w.left) --s.cursorCol;
      return;
    case 9: {
      const int next = w.left + ((s.cursorCol - w.left) / 8 + 1) * 8;
      s.cursorCol = next > w.right ? w.right : next;
      return;
    }
    case 10:
      LineFeed(w, s);
      return;
    case 13:
      s.cursorCol = w.left;
      return;
    default:
      DrawGlyph(w, s, ch);
  }
}

// What each SGR parameter below 48 keeps of the attribute and sets in it;
// 7 and 8 move bits around and are left to code.
struct GraphicRule {
  uint8_t keep = 0xFF;
  uint8_t set = 0;
};

constexpr auto kGraphicRules = [] {
  // ANSI colour digit to PC colour number.
  constexpr uint8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::array<GraphicRule, 48> rules{};
  rules[0] = {0x00, 0x07};
  rules[1] = {0xFF, 0x08};
  rules[5] = {0xFF, 0x80};
  for (int c = 0; c < 8; ++c) {
    rules[30 + c] = {0xF8, kPcColour[c]};
    rules[40 + c] = {0x8F, static_cast<uint8_t>(kPcColour[c] << 4)};
  }
  return rules;
}();

// One SGR parameter's change of the attribute.
inline void ApplyGraphic(uint8_t& a, unsigned p) {
  if (p == 7) {
    a = static_cast<uint8_t>((a & 0x88) | ((a & 0x07) << 4) | ((a >> 4) & 0x07));
  } else if (p == 8) {
    a = static_cast<uint8_t>((a & 0xF0) | ((a >> 4) & 0x07));
  } else if (p < kGraphicRules.size()) {
    a = static_cast<uint8_t>((a & kGraphicRules[p].keep) | kGraphicRules[p].set);
  }
}

inline void SelectGraphic(uint8_t& a, const AnsiSequence& seq) {
  if (seq.count == 0) {
    a = 0x07;
    return;
  }
  for (int i = 0; i < seq.count; ++i) ApplyGraphic(a, seq.params[i] < 0 ? 0u : static_cast<unsigned>(seq.params[i]));
}

// The commonest sequence, a colour (ESC [ digits and semicolons, then m),
// read and applied in one pass where these bytes hold it whole; how many
// bytes it took, 0 for anything else, which the parser then reads. As the
// parser does, a left-out parameter is 0 and those past the sixteenth
// count for nothing.
inline size_t WholeColour(uint8_t& attr, const uint8_t* bytes, size_t count) {
  if (count < 3 || bytes[1] != '[') return 0;
  uint8_t a = attr;
  unsigned p = 0;
  int params = 0;
  for (size_t i = 2; i < count; ++i) {
    const uint8_t byte = bytes[i];
    const unsigned digit = byte - unsigned{'0'};
    if (digit <= 9) {
      if (p < 10000) p = p * 10 + digit;
      continue;
    }
    if (byte != ';' && byte != 'm') return 0;
    if (params++ < AnsiSequence::kMaxParams) ApplyGraphic(a, p);
    p = 0;
    if (byte == 'm') {
      attr = a;
      return i + 1;
    }
  }
  return 0;
}

int Param(const AnsiSequence& seq, int i, int fallback) {
  if (i >= seq.count || seq.params[i] < 0) return fallback;
  return seq.params[i];
}

// A cursor move of 0 moves one, as a left-out count does.
int Count(const AnsiSequence& seq) {
  const int n = Param(seq, 0, 1);
  return n < 1 ? 1 : n;
}

void Blank(Cell* cells, int count, uint8_t attr) {
  for (int i = 0; i < count; ++i) cells[i] = Cell{' ', attr};
}

// Every sequence but a colour's; positions are the area's, 1,1 its top left.
void CursorOrErase(ScreenWriter& w, TextScreen& s, const AnsiSequence& seq) {
  switch (seq.final) {
    case 'J':
      if (Param(seq, 0, 0) == 2) {
        for (int r = w.top; r <= w.bottom; ++r) Blank(&s.At(w.left, r), w.right - w.left + 1, w.attr);
        s.cursorCol = w.left;
        s.cursorRow = w.top;
      }
      return;
    case 'K':
      Blank(&s.At(s.cursorCol, s.cursorRow), w.right + 1 - s.cursorCol, w.attr);
      return;
    case 'H':
    case 'f':
      s.cursorRow = std::clamp(w.top + Param(seq, 0, 1) - 1, w.top, w.bottom);
      s.cursorCol = std::clamp(w.left + Param(seq, 1, 1) - 1, w.left, w.right);
      return;
    case 'A':
      s.cursorRow = std::clamp(s.cursorRow - Count(seq), w.top, w.bottom);
      return;
    case 'B':
      s.cursorRow = std::clamp(s.cursorRow + Count(seq), w.top, w.bottom);
      return;
    case 'C':
      s.cursorCol = std::clamp(s.cursorCol + Count(seq), w.left, w.right);
      return;
    case 'D':
      s.cursorCol = std::clamp(s.cursorCol - Count(seq), w.left, w.right);
      return;
    case 's':
      w.savedCol = s.cursorCol;
      w.savedRow = s.cursorRow;
      return;
    case 'u':
      s.cursorCol = w.savedCol;
      s.cursorRow = w.savedRow;
      return;
    default:
      return;  // any other sequence is consumed without effect
  }
}

inline void Sequence(ScreenWriter& w, TextScreen& s, const AnsiSequence& seq) {
  if (seq.privateMarker || seq.intermediate) return;
  if (seq.final == 'm')
    SelectGraphic(w.attr, seq);
  else
    CursorOrErase(w, s, seq);
}

// Bytes through the parser's state machine: the rest of a sequence begun
// in an earlier write, one that ends past these bytes, or one abandoned.
// The bytes before the last one fed move nothing; how many were fed.
size_t Feed(ScreenWriter& w, TextScreen& s, const uint8_t* bytes, size_t count) {
  size_t used;
  const AnsiParser::Result result = w.parser.Feed(bytes, count, used);
  const uint8_t byte = bytes[used - 1];
  switch (result) {
    case AnsiParser::Result::kNone:
      break;
    case AnsiParser::Result::kByte:
      Control(w, s, byte);
      break;
    case AnsiParser::Result::kEscapeThenByte:
      // ANSI.SYS knows only ESC [: a lone ESC shows as its glyph.
      DrawGlyph(w, s, 27);
      if (byte != 27) Control(w, s, byte);
      break;
    case AnsiParser::Result::kSequence:
      Sequence(w, s, w.parser.Sequence());
      break;
  }
  return used;
}

// A cell as one 16-bit store where the machine puts the low byte first.
inline void PutCell(Cell* cell, uint8_t ch, uint8_t attr) {
  if constexpr (std::endian::native == std::endian::little) {
    static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0);
    const uint16_t value = static_cast<uint16_t>(ch | attr << 8);
    std::memcpy(static_cast<void*>(cell), &value, sizeof value);
  } else {
    *cell = Cell{ch, attr};
  }
}

}  // namespace

size_t WriteText(ScreenWriter& w, const uint8_t* bytes, size_t count, int lowestRow) {
  TextScreen& s = Screen();
  // Kept at hand: the cells written below might be `w` as far as the
  // compiler knows.
  const uint32_t controls = w.controls;
  const auto drawn = [controls](uint8_t ch) { return ch >= 0x20 || !(controls >> ch & 1); };
  const uint8_t* p = bytes;
  const uint8_t* const end = bytes + count;
  while (p < end) {
    const uint8_t ch = *p;
    if (!w.parser.InGround()) {
      p += Feed(w, s, p, static_cast<size_t>(end - p));
    } else if (drawn(ch)) {
      // Glyphs along the cursor's row in one stretch, as far as the area's
      // right edge; past it (a cursor set there from outside) one is drawn.
      const int col = s.cursorCol;
      Cell* cell = &s.cells[s.cursorRow - 1][col - 1];
      const uint8_t attr = w.attr;
      const size_t room = col < w.right ? static_cast<size_t>(w.right - col + 1) : 1;
      const uint8_t* const stop = static_cast<size_t>(end - p) < room ? end : p + room;
      const uint8_t* const from = p;
      do {
        PutCell(cell++, *p++, attr);
      } while (p != stop && drawn(*p));
      const int next = col + static_cast<int>(p - from);
      if (next <= w.right) {
        s.cursorCol = next;
        continue;
      }
      // The wrap comes at once after the right edge, not on the next glyph.
      s.cursorCol = w.left;
      LineFeed(w, s);
    } else if (ch != 27) {
      ++p;
      Control(w, s, ch);
    } else if (const size_t colour = WholeColour(w.attr, p, static_cast<size_t>(end - p))) {
      p += colour;  // the cursor stays
      continue;
    } else {
      // Any other sequence whole at once where these bytes hold it.
      size_t used;
      if (w.parser.WholeSequence(p, static_cast<size_t>(end - p), used)) {
        p += used;
        Sequence(w, s, w.parser.Sequence());
      } else {
        p += Feed(w, s, p, static_cast<size_t>(end - p));
      }
    }
    if (s.cursorRow > lowestRow) break;
  }
  return static_cast<size_t>(p - bytes);
}

}  // namespace platform
