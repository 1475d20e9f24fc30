// SPDX-License-Identifier: Apache-2.0
// The messages between a door's console socket and scrawl-monitor. The
// socket is a Unix seqpacket socket, one message a packet: a packet the
// socket has no room for now is not sent at all, so nothing is ever half
// sent, and the door simply sends the difference again later.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen/text_screen.h"

namespace platform::link {

// In the node directory, which is the door's current directory.
constexpr char kSocketName[] = "console.sock";
constexpr uint8_t kVersion = 1;

// Door to monitor: the first message, with the version, the caller's name
// in UTF-8, a tab and the minutes left.
constexpr uint8_t kHello = 'H';
// Door to monitor: the cursor (column, row, shape start and end, video
// mode), then runs of cells (row, first column, count, and that many
// character and attribute pairs).
constexpr uint8_t kScreen = 'S';
constexpr uint8_t kBell = 'B';
// Door to monitor: a line the sysop is asked to see (a caller's page), in
// code page 437, at most kMaxNotice characters.
constexpr uint8_t kNotice = 'N';
constexpr size_t kMaxNotice = 78;
// Monitor to door: BIOS key codes, two bytes each, the low byte first.
constexpr uint8_t kKeys = 'K';

constexpr size_t kCursorBytes = 5;
constexpr size_t kMaxScreenMessage = 1 + kCursorBytes + kScreenRows * (3 + 2 * kScreenCols);
constexpr size_t kMaxHelloMessage = 2 + 3 * 64 + 1 + 6;
constexpr int kMaxKeysInMessage = 32;
constexpr size_t kMaxKeysMessage = 1 + 2 * kMaxKeysInMessage;

// The message that brings a monitor from `shown` (nullptr: nothing yet)
// to `screen`, into `out` (kMaxScreenMessage bytes); 0 when nothing changed.
size_t ScreenMessage(const TextScreen& screen, const TextScreen* shown, uint8_t* out);
// Applies a screen message; false, with `screen` unchanged, when it is not one.
bool ApplyScreenMessage(const uint8_t* message, size_t size, TextScreen& screen);

// `caller` in code page 437; its control characters go as their glyphs.
size_t HelloMessage(std::string_view caller, int minutesLeft, uint8_t* out);
struct Hello {
  int version = 0;
  std::string caller;  // UTF-8
  int minutesLeft = 0;
};
bool ReadHello(const uint8_t* message, size_t size, Hello& hello);

size_t NoticeMessage(std::string_view text, uint8_t* out);
// The text of a notice message; false when it is not one.
bool ReadNotice(const uint8_t* message, size_t size, std::string_view& text);

size_t KeysMessage(const uint16_t* keys, int count, uint8_t* out);
// The keys of a keys message into `keys` (kMaxKeysInMessage); how many.
int ReadKeys(const uint8_t* message, size_t size, uint16_t* keys);

}  // namespace platform::link
