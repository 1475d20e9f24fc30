// SPDX-License-Identifier: Apache-2.0
#include "platform/serial/utf8_codec.h"

namespace platform {

int Cp437ToLine(uint8_t byte, uint8_t* out) {
  if (byte < 0x80) {
    out[0] = byte;
    return 1;
  }
  return Cp437ToUtf8(byte, reinterpret_cast<char*>(out));
}

int Utf8ToCp437::Feed(uint8_t byte) {
  char32_t c = 0;
  if (!decoder_.Feed(byte, c)) return -1;
  if (byte < 0x80) return byte;
  // A character of several bytes never reaches the door as a control or
  // ASCII byte: not a glyph that code page 437 keeps there (a smiley is
  // 01h), nor an overlong form of one.
  int b = UnicodeToCp437(c);
  return b < 0x80 ? '?' : b;
}

}  // namespace platform
