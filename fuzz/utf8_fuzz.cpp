// SPDX-License-Identifier: Apache-2.0
// UTF-8 from a caller whose terminal does not speak code page 437, and keys
// from callers of either kind on one line: any bytes, broken and overlong
// sequences included. On a UTF-8 line every byte gives the door one byte or
// none; on a mixed line a read gives the door as many bytes as it brought
// or fewer. A character of several bytes never arrives as a control or
// ASCII byte other than "?", and every byte the door sends comes back as
// itself.
#include <cstddef>
#include <cstdint>

#include "fuzz_world.h"
#include "platform/serial/utf8_codec.h"

namespace {

using platform::Utf8ToCp437;

// The door's byte as the caller's terminal gets it, decoded again.
void CheckRoundTrip(uint8_t byte, Utf8ToCp437::Others others) {
  uint8_t line[3];
  int n = platform::Cp437ToLine(byte, line);
  FUZZ_CHECK(n >= 1 && n <= 3);
  FUZZ_CHECK((n == 1) == (byte < 0x80));
  Utf8ToCp437 decoder(others);
  uint8_t out[Utf8ToCp437::kMaxOut];
  for (int i = 0; i + 1 < n; ++i) FUZZ_CHECK(decoder.Feed(line[i], out) == 0);
  FUZZ_CHECK(decoder.Feed(line[n - 1], out) == 1 && out[0] == byte);
}

void CheckStrict(const uint8_t* data, size_t size) {
  Utf8ToCp437 decoder;
  uint8_t out[Utf8ToCp437::kMaxOut];
  for (size_t i = 0; i < size; ++i) {
    const uint8_t byte = data[i];
    int n = decoder.Feed(byte, out);
    FUZZ_CHECK(n == 0 || n == 1);
    if (byte >= 0x80 && n == 1) FUZZ_CHECK(out[0] >= 0x80 || out[0] == '?');
    if (byte < 0x80) FUZZ_CHECK(n == 1 && out[0] == byte);
    CheckRoundTrip(byte, Utf8ToCp437::Others::kQuestionMark);
  }
  FUZZ_CHECK(decoder.EndOfRead(out) == 0);
}

// Every ASCII byte of the input but "?" reaches the door as itself, in its
// order, and no other byte becomes one.
bool Plain(uint8_t byte) { return byte < 0x80 && byte != '?'; }

void CheckMixed(const uint8_t* data, size_t size) {
  Utf8ToCp437 decoder(Utf8ToCp437::Others::kCodePage437);
  uint8_t out[Utf8ToCp437::kMaxOut];
  size_t given = 0;
  size_t next = 0;  // the input's next plain ASCII byte
  auto take = [&](int n) {
    FUZZ_CHECK(n >= 0 && n <= Utf8ToCp437::kMaxOut);
    given += static_cast<size_t>(n);
    for (int k = 0; k < n; ++k) {
      if (!Plain(out[k])) continue;
      while (next < size && !Plain(data[next])) ++next;
      FUZZ_CHECK(next < size && data[next] == out[k]);
      ++next;
    }
  };
  for (size_t i = 0; i < size; ++i) {
    take(decoder.Feed(data[i], out));
    FUZZ_CHECK(given <= i + 1);
    CheckRoundTrip(data[i], Utf8ToCp437::Others::kCodePage437);
  }
  take(decoder.EndOfRead(out));
  FUZZ_CHECK(given <= size);
  while (next < size && !Plain(data[next])) ++next;
  FUZZ_CHECK(next == size);
  FUZZ_CHECK(decoder.EndOfRead(out) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckStrict(data, size);
  CheckMixed(data, size);
  return 0;
}
