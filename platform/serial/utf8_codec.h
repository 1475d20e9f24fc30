// SPDX-License-Identifier: Apache-2.0
// The UTF-8 side of a line for a caller whose terminal does not speak code
// page 437: the door still sends and receives one byte per character.
#pragma once
#include <cstdint>

#include "platform/cp437.h"

namespace platform {

// One byte the door sends, as UTF-8 in `out` (room for 3); control and
// ASCII bytes stay as they are. Returns the count.
int Cp437ToLine(uint8_t byte, uint8_t* out);

// UTF-8 from the caller to code page 437, one byte at a time.
class Utf8ToCp437 {
 public:
  // The byte for the door, or -1 while a character is incomplete.
  int Feed(uint8_t byte);

 private:
  Utf8Decoder decoder_;
};

}  // namespace platform
