// SPDX-License-Identifier: Apache-2.0
// Code page 437, the PC character set, and its meeting with UTF-8: the
// host terminal and UTF-8 callers see glyphs, the door sees bytes.
#pragma once
#include <cstdint>

namespace platform {

char32_t Cp437ToUnicode(uint8_t byte);
// The glyph of a byte as UTF-8 in `out` (room for 3); returns its length.
int Cp437ToUtf8(uint8_t byte, char* out);
// The byte of a character, or -1 when code page 437 has none.
int UnicodeToCp437(char32_t c);

// UTF-8 bytes to characters, one byte at a time; malformed input gives '?'.
class Utf8Decoder {
 public:
  // True when `out` holds a whole character.
  bool Feed(uint8_t byte, char32_t& out);
  bool Pending() const { return need_ != 0; }

 private:
  char32_t value_ = 0;
  int need_ = 0;
};

}  // namespace platform
