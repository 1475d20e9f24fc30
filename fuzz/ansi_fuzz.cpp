// SPDX-License-Identifier: Apache-2.0
// Screen files and the caller's echo as the local console draws them: any
// bytes, ANSI sequences broken, nested, overlong or with huge parameters.
// The first two bytes put the BIOS cursor anywhere, even off the screen, as
// direct video may leave it. Whatever comes, the cursor stays on the screen
// after every byte.
#include <cstddef>
#include <cstdint>

#include "fuzz_world.h"
#include "platform/screen/console.h"
#include "platform/screen/text_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  FuzzWorld world;
  platform::TextScreen& screen = platform::Screen();
  screen.cursorCol = static_cast<int8_t>(data[0]);
  screen.cursorRow = static_cast<int8_t>(data[1]);
  for (size_t i = 2; i < size; ++i) {
    platform::ConsoleWrite(data[i]);
    FUZZ_CHECK(screen.cursorCol >= 1 && screen.cursorCol <= platform::kScreenCols);
    FUZZ_CHECK(screen.cursorRow >= 1 && screen.cursorRow <= platform::kScreenRows);
  }
  return 0;
}
