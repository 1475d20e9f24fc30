// SPDX-License-Identifier: Apache-2.0
// What the sysop's terminal sends for its keys: xterm and Linux console
// sequences, UTF-8 and plain bytes, cut anywhere. The first byte says after
// how many bytes (plus one) the decoder is told that the rest of a sequence
// is not coming, as the host terminal does when a lone ESC has waited.
// Every byte and every timeout completes at most kMaxKeys keys, and after
// a timeout no sequence is left begun.
#include <cstddef>
#include <cstdint>

#include "fuzz_world.h"
#include "platform/host/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t every = data[0] + 1u;
  platform::KeyDecoder decoder;
  uint16_t keys[platform::KeyDecoder::kMaxKeys];
  for (size_t i = 1; i < size; ++i) {
    int n = decoder.Feed(data[i], keys);
    FUZZ_CHECK(n >= 0 && n <= platform::KeyDecoder::kMaxKeys);
    if (i % every == 0) {
      n = decoder.Timeout(keys);
      FUZZ_CHECK(n >= 0 && n <= platform::KeyDecoder::kMaxKeys);
      FUZZ_CHECK(!decoder.Pending());
    }
  }
  int n = decoder.Timeout(keys);
  FUZZ_CHECK(n >= 0 && n <= platform::KeyDecoder::kMaxKeys);
  FUZZ_CHECK(!decoder.Pending());
  return 0;
}
