// SPDX-License-Identifier: Apache-2.0
// The one interpreter of what is written at the BIOS cursor into an area
// of the text screen, for the DOS console and for a text window alike:
// glyphs in an attribute, a wrap at once after the area's right edge, a
// scroll of the area at its foot, the control characters that act there
// and, where ESC is one of them, ANSI.SYS's ESC [ sequences.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/screen/ansi_parser.h"
#include "platform/screen/text_screen.h"

namespace platform {

// Control characters by their bit in ScreenWriter::controls.
namespace control {
constexpr uint32_t kBell = 1u << 7;
constexpr uint32_t kBackspace = 1u << 8;
constexpr uint32_t kTab = 1u << 9;  // to the next of every eighth column
constexpr uint32_t kLineFeed = 1u << 10;
constexpr uint32_t kReturn = 1u << 13;
constexpr uint32_t kEscape = 1u << 27;  // starts an ANSI sequence
}  // namespace control

struct ScreenWriter {
  explicit ScreenWriter(uint32_t acting) : controls(acting) {}
  // 1-based and inclusive, inside the screen.
  int left = 1;
  int top = 1;
  int right = kScreenCols;
  int bottom = kScreenRows;
  uint8_t attr = 0x07;
  // The bytes below 20h that act rather than show their code-page-437
  // glyph; every other byte is drawn.
  uint32_t controls = 0;
  AnsiParser parser;
  int savedCol = 1;  // ESC [ s
  int savedRow = 1;
};

// Writes bytes until the end or the first byte after which the cursor
// stands below `lowestRow`; how many it wrote. A sequence may be split
// across writes.
size_t WriteText(ScreenWriter& w, const uint8_t* bytes, size_t count, int lowestRow);
inline void WriteByte(ScreenWriter& w, uint8_t ch) { WriteText(w, &ch, 1, w.bottom); }

}  // namespace platform
