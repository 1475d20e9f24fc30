#include "platform/screen/console.h"

#include <cstring>

#include "platform/screen/ansi_parser.h"
#include "platform/speaker.h"
#include "platform/screen/text_screen.h"

namespace platform {
namespace {

struct ConsoleState {
  AnsiParser parser;
  uint8_t attr = 0x07;
  int savedCol = 1;
  int savedRow = 1;
};

ConsoleState& State() {
  static ConsoleState state;
  return state;
}

// ANSI colour digit to PC colour number.
constexpr uint8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void ScrollUp(uint8_t attr) {
  TextScreen& s = Screen();
  std::memmove(&s.cells[0], &s.cells[1], sizeof s.cells - sizeof s.cells[0]);
  for (Cell& cell : s.cells[kScreenRows - 1]) cell = Cell{' ', attr};
}

void LineFeed(ConsoleState& st) {
  TextScreen& s = Screen();
  if (s.cursorRow < kScreenRows) {
    ++s.cursorRow;
  } else {
    ScrollUp(st.attr);
  }
}

void Draw(ConsoleState& st, uint8_t ch) {
  TextScreen& s = Screen();
  s.At(s.cursorCol, s.cursorRow) = Cell{ch, st.attr};
  // ANSI.SYS wraps at once after column 80, not on the next character.
  if (s.cursorCol < kScreenCols) {
    ++s.cursorCol;
  } else {
    s.cursorCol = 1;
    LineFeed(st);
  }
}

void Control(ConsoleState& st, uint8_t ch) {
  TextScreen& s = Screen();
  switch (ch) {
    case 7:
      Sound(800, 200);
      return;
    case 8:
      if (s.cursorCol > 1) --s.cursorCol;
      return;
    case 9: {
      int next = ((s.cursorCol - 1) / 8 + 1) * 8 + 1;
      s.cursorCol = next > kScreenCols ? kScreenCols : next;
      return;
    }
    case 10:
      LineFeed(st);
      return;
    case 13:
      s.cursorCol = 1;
      return;
    default:
      Draw(st, ch);  // every other byte shows its code-page-437 glyph
  }
}

int Param(const AnsiSequence& seq, int i, int fallback) {
  if (i >= seq.count || seq.params[i] < 0) return fallback;
  return seq.params[i];
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A cursor move of 0 moves one, as a left-out count does.
int Count(const AnsiSequence& seq) {
  int n = Param(seq, 0, 1);
  return n < 1 ? 1 : n;
}

void SelectGraphic(ConsoleState& st, const AnsiSequence& seq) {
  int n = seq.count == 0 ? 1 : seq.count;
  for (int i = 0; i < n; ++i) {
    int p = Param(seq, i, 0);
    uint8_t& a = st.attr;
    if (p == 0) {
      a = 0x07;
    } else if (p == 1) {
      a |= 0x08;
    } else if (p == 5) {
      a |= 0x80;
    } else if (p == 7) {
      a = static_cast<uint8_t>((a & 0x88) | ((a & 0x07) << 4) | ((a >> 4) & 0x07));
    } else if (p == 8) {
      a = static_cast<uint8_t>((a & 0xF0) | ((a >> 4) & 0x07));
    } else if (p >= 30 && p <= 37) {
      a = static_cast<uint8_t>((a & 0xF8) | kPcColour[p - 30]);
    } else if (p >= 40 && p <= 47) {
      a = static_cast<uint8_t>((a & 0x8F) | (kPcColour[p - 40] << 4));
    }
  }
}

void EraseToLineEnd(ConsoleState& st) {
  TextScreen& s = Screen();
  for (int c = s.cursorCol; c <= kScreenCols; ++c) s.At(c, s.cursorRow) = Cell{' ', st.attr};
}

void Sequence(ConsoleState& st, const AnsiSequence& seq) {
  TextScreen& s = Screen();
  if (seq.privateMarker || seq.intermediate) return;
  switch (seq.final) {
    case 'm':
      SelectGraphic(st, seq);
      return;
    case 'J':
      if (Param(seq, 0, 0) == 2) {
        for (int r = 1; r <= kScreenRows; ++r)
          for (int c = 1; c <= kScreenCols; ++c) s.At(c, r) = Cell{' ', st.attr};
        s.cursorCol = 1;
        s.cursorRow = 1;
      }
      return;
    case 'K':
      EraseToLineEnd(st);
      return;
    case 'H':
    case 'f':
      s.cursorRow = Clamp(Param(seq, 0, 1), 1, kScreenRows);
      s.cursorCol = Clamp(Param(seq, 1, 1), 1, kScreenCols);
      return;
    case 'A':
      s.cursorRow = Clamp(s.cursorRow - Count(seq), 1, kScreenRows);
      return;
    case 'B':
      s.cursorRow = Clamp(s.cursorRow + Count(seq), 1, kScreenRows);
      return;
    case 'C':
      s.cursorCol = Clamp(s.cursorCol + Count(seq), 1, kScreenCols);
      return;
    case 'D':
      s.cursorCol = Clamp(s.cursorCol - Count(seq), 1, kScreenCols);
      return;
    case 's':
      st.savedCol = s.cursorCol;
      st.savedRow = s.cursorRow;
      return;
    case 'u':
      s.cursorCol = st.savedCol;
      s.cursorRow = st.savedRow;
      return;
    default:
      return;  // any other sequence is consumed without effect
  }
}

// What Control draws rather than acts on.
bool IsGlyph(uint8_t ch) { return ch >= 0x20 || (ch != 7 && ch != 8 && ch != 9 && ch != 10 && ch != 13 && ch != 27); }

// What the parser's answer for `byte` does on the screen.
void Act(ConsoleState& st, AnsiParser::Result result, uint8_t byte) {
  switch (result) {
    case AnsiParser::Result::kNone:
      return;
    case AnsiParser::Result::kByte:
      Control(st, byte);
      return;
    case AnsiParser::Result::kEscapeThenByte:
      Draw(st, 27);
      if (byte != 27) Control(st, byte);
      return;
    case AnsiParser::Result::kSequence:
      Sequence(st, st.parser.Sequence());
      return;
  }
}

// The BIOS cursor is anyone's to set; a stray one must not write outside
// the screen. Within a write only the driver moves it, inside the screen.
void ClampCursor(TextScreen& s) {
  s.cursorCol = Clamp(s.cursorCol, 1, kScreenCols);
  s.cursorRow = Clamp(s.cursorRow, 1, kScreenRows);
}

}  // namespace

void ConsoleWrite(uint8_t byte) {
  ClampCursor(Screen());
  ConsoleState& st = State();
  Act(st, st.parser.Feed(byte), byte);
}

void ConsoleWrite(std::string_view bytes) { ConsoleWriteRun(bytes, kScreenRows); }

size_t ConsoleWriteRun(std::string_view bytes, int lowestRow) {
  ConsoleState& st = State();
  TextScreen& s = Screen();
  ClampCursor(s);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  // Below already: the first byte is the whole of this write.
  if (n > 0 && s.cursorRow > lowestRow) {
    Act(st, st.parser.Feed(p[0]), p[0]);
    return 1;
  }
  while (i < n) {
    if (!st.parser.InGround() || !IsGlyph(p[i])) {
      // A control character or a whole sequence; the bytes before the
      // last one of it move nothing.
      size_t used;
      const AnsiParser::Result result = st.parser.Feed(p + i, n - i, used);
      i += used;
      Act(st, result, p[i - 1]);
      if (s.cursorRow > lowestRow) return i;
      continue;
    }
    // Plain glyphs along the cursor's row, in one stretch.
    Cell* row = s.cells[s.cursorRow - 1];
    const uint8_t attr = st.attr;
    int col = s.cursorCol - 1;
    do {
      row[col++] = Cell{p[i++], attr};
    } while (i < n && col < kScreenCols && IsGlyph(p[i]));
    if (col < kScreenCols) {
      s.cursorCol = col + 1;
      continue;
    }
    // ANSI.SYS wraps at once after column 80, not on the next character.
    s.cursorCol = 1;
    LineFeed(st);
    if (s.cursorRow > lowestRow) return i;
  }
  return n;
}

uint8_t ConsoleAttr() { return State().attr; }
void SetConsoleAttr(uint8_t attr) { State().attr = attr; }
void ResetConsole() { State() = ConsoleState{}; }

}  // namespace platform
