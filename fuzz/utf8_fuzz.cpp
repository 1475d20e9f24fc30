// SPDX-License-Identifier: Apache-2.0
// UTF-8 from a caller whose terminal does not speak code page 437: any
// bytes, broken and overlong sequences included. Every byte gives the door
// one byte or none, a character of several bytes never arrives as a control
// or ASCII byte other than "?", and every byte the door sends comes back as
// itself.
#include <cstddef>
#include <cstdint>

#include "fuzz_world.h"
#include "platform/serial/utf8_codec.h"

namespace {

// The door's byte as the caller's terminal gets it, decoded again.
void CheckRoundTrip(uint8_t byte) {
  uint8_t line[3];
  int n = platform::Cp437ToLine(byte, line);
  FUZZ_CHECK(n >= 1 && n <= 3);
  FUZZ_CHECK((n == 1) == (byte < 0x80));
  platform::Utf8ToCp437 decoder;
  for (int i = 0; i + 1 < n; ++i) FUZZ_CHECK(decoder.Feed(line[i]) == -1);
  FUZZ_CHECK(decoder.Feed(line[n - 1]) == byte);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Utf8ToCp437 decoder;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t byte = data[i];
    int b = decoder.Feed(byte);
    FUZZ_CHECK(b >= -1 && b <= 255);
    if (byte >= 0x80 && b >= 0) FUZZ_CHECK(b >= 0x80 || b == '?');
    if (byte < 0x80) FUZZ_CHECK(b == byte);
    CheckRoundTrip(byte);
  }
  return 0;
}
