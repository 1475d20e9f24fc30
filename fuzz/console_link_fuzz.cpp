// SPDX-License-Identifier: Apache-2.0
// What arrives on the console link: the messages a door's socket sends
// scrawl-monitor and those a monitor sends the door. The input is a run of
// messages, each a two-byte length (low byte first) and that many bytes,
// given to the monitor's screen and to the door's reading of keys and the
// greeting. A message that is not one changes nothing; one that is leaves
// the cursor on the screen, and the difference the door would send from
// the screen before to the screen after brings one to the other.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz_world.h"
#include "platform/host/console_link.h"

namespace {

namespace link = platform::link;

bool SameCells(const platform::TextScreen& a, const platform::TextScreen& b) {
  return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

uint8_t encoded[link::kMaxScreenMessage];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TextScreen screen;
  screen = platform::TextScreen{};
  size_t at = 0;
  while (at + 2 <= size) {
    size_t length = data[at] | (data[at + 1] << 8);
    at += 2;
    if (length > size - at) length = size - at;
    const uint8_t* message = data + at;
    at += length;

    const platform::TextScreen before = screen;
    if (!link::ApplyScreenMessage(message, length, screen)) {
      FUZZ_CHECK(SameCells(before, screen) && before.cursorCol == screen.cursorCol);
    } else {
      FUZZ_CHECK(screen.cursorCol >= 1 && screen.cursorCol <= platform::kScreenCols);
      FUZZ_CHECK(screen.cursorRow >= 1 && screen.cursorRow <= platform::kScreenRows);
      platform::TextScreen replay = before;
      size_t n = link::ScreenMessage(screen, &before, encoded);
      if (n > 0) FUZZ_CHECK(link::ApplyScreenMessage(encoded, n, replay));
      FUZZ_CHECK(SameCells(replay, screen) && replay.cursorRow == screen.cursorRow);
    }

    uint16_t keys[link::kMaxKeysInMessage];
    int count = link::ReadKeys(message, length, keys);
    FUZZ_CHECK(count >= 0 && count <= link::kMaxKeysInMessage);
    if (count > 0 && length == 1 + 2u * static_cast<size_t>(count)) {
      uint8_t again[link::kMaxKeysMessage];
      FUZZ_CHECK(link::KeysMessage(keys, count, again) == length && std::memcmp(again, message, length) == 0);
    }

    link::Hello hello;
    if (link::ReadHello(message, length, hello)) FUZZ_CHECK(hello.minutesLeft >= 0 && hello.minutesLeft <= 99999);

    // A notice is at most one line of the screen, and goes back as it came.
    std::string_view notice;
    if (link::ReadNotice(message, length, notice)) {
      FUZZ_CHECK(notice.size() <= link::kMaxNotice);
      uint8_t again[1 + link::kMaxNotice];
      FUZZ_CHECK(link::NoticeMessage(notice, again) == 1 + notice.size() &&
                 std::memcmp(again + 1, notice.data(), notice.size()) == 0);
    }
  }
  return 0;
}
