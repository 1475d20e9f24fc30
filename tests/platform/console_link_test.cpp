// SPDX-License-Identifier: Apache-2.0
// The console link's messages: a screen sent by difference arrives whole,
// and what is not a message of the link changes nothing.
#include "platform/host/console_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

void Scatter(TextScreen& screen, unsigned seed, int cells) {
  for (int i = 0; i < cells; ++i) {
    seed = seed * 1103515245u + 12345u;
    screen.cells[(seed >> 8) % kScreenRows][(seed >> 16) % kScreenCols] =
        Cell{static_cast<uint8_t>(seed >> 3), static_cast<uint8_t>(seed >> 24)};
  }
}

bool SameScreen(const TextScreen& a, const TextScreen& b) {
  return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0 && a.cursorCol == b.cursorCol &&
         a.cursorRow == b.cursorRow && a.cursorStart == b.cursorStart && a.cursorEnd == b.cursorEnd &&
         a.videoMode == b.videoMode;
}

TEST(ConsoleLink, ScreensSentByDifferenceArriveWhole) {
  uint8_t message[link::kMaxScreenMessage];
  TextScreen door;
  Scatter(door, 1, 2000);
  door.cursorCol = 80;
  door.cursorRow = 25;
  TextScreen monitor;
  size_t n = link::ScreenMessage(door, nullptr, message);
  ASSERT_TRUE(link::ApplyScreenMessage(message, n, monitor));
  EXPECT_TRUE(SameScreen(door, monitor));

  for (unsigned round = 2; round < 40; ++round) {
    TextScreen sent = door;
    Scatter(door, round, static_cast<int>(round % 7) * 30);
    door.cursorStart = static_cast<uint8_t>(round % 3 == 0 ? 0x20 : 6);
    n = link::ScreenMessage(door, &sent, message);
    if (SameScreen(door, sent)) {
      EXPECT_EQ(n, 0u) << "nothing changed, nothing is sent";
      continue;
    }
    ASSERT_TRUE(link::ApplyScreenMessage(message, n, monitor));
    ASSERT_TRUE(SameScreen(door, monitor)) << "round " << round;
  }
}

TEST(ConsoleLink, OneChangedCellIsASmallMessage) {
  uint8_t message[link::kMaxScreenMessage];
  TextScreen door;
  TextScreen sent = door;
  door.At(40, 24) = Cell{'X', 0x70};
  EXPECT_EQ(link::ScreenMessage(door, &sent, message), 1 + link::kCursorBytes + 3 + 2u);
}

TEST(ConsoleLink, WhatIsNoScreenMessageChangesNothing) {
  uint8_t message[link::kMaxScreenMessage];
  TextScreen door;
  door.At(1, 1) = Cell{'A', 0x1E};
  size_t whole = link::ScreenMessage(door, nullptr, message);
  std::vector<uint8_t> good(message, message + whole);
  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> bad = good;
    bad[at] = value;
    return bad;
  };
  const size_t run = 1 + link::kCursorBytes;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"another type", with(0, link::kKeys)},
      {"cursor column 0", with(1, 0)},
      {"cursor row 26", with(2, 26)},
      {"row 0", with(run, 0)},
      {"row 26", with(run, 26)},
      {"column 0", with(run + 1, 0)},
      {"a run past column 80", with(run + 1, 2)},
      {"a run of no cells", with(run + 2, 0)},
      {"cut in a run", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"cut in a run's head", std::vector<uint8_t>(good.begin(), good.begin() + run + 2)},
  };
  for (const Case& c : cases) {
    TextScreen monitor;
    monitor.At(2, 2) = Cell{'M', 0x07};
    TextScreen before = monitor;
    EXPECT_FALSE(link::ApplyScreenMessage(c.bytes.data(), c.bytes.size(), monitor)) << c.what;
    EXPECT_TRUE(SameScreen(before, monitor)) << c.what << ": nothing drawn";
  }
}

TEST(ConsoleLink, TheGreetingNamesTheCallerAsGlyphsAndTheMinutesLeft) {
  uint8_t message[link::kMaxHelloMessage];
  // A name from a drop file may hold any byte: a tab, an ESC, a C1 code.
  std::string name = "Bob\t\x1b[2J\x9b \x82t\xe9";
  size_t n = link::HelloMessage(name, 45, message);
  link::Hello hello;
  ASSERT_TRUE(link::ReadHello(message, n, hello));
  EXPECT_EQ(hello.version, link::kVersion);
  EXPECT_EQ(hello.minutesLeft, 45);
  EXPECT_EQ(hello.caller, "Bob\u25cb\u2190[2J\u00a2 \u00e9t\u0398");
  for (unsigned char ch : hello.caller) EXPECT_GE(ch, 0x20) << "no control byte";

  n = link::HelloMessage(std::string(200, 'x'), -3, message);
  ASSERT_TRUE(link::ReadHello(message, n, hello));
  EXPECT_EQ(hello.caller.size(), 64u);
  EXPECT_EQ(hello.minutesLeft, 0);

  const uint8_t noMinutes[] = {link::kHello, 1, 'B', 'o', 'b'};
  EXPECT_FALSE(link::ReadHello(noMinutes, sizeof noMinutes, hello));
  const uint8_t letters[] = {link::kHello, 1, 'B', '\t', '4', 'x'};
  EXPECT_FALSE(link::ReadHello(letters, sizeof letters, hello));
}

TEST(ConsoleLink, KeysTravelAsBiosCodes) {
  const uint16_t keys[] = {0x3C00, 0x2000, 0x1E61, 0x1C0D};
  uint8_t message[link::kMaxKeysMessage];
  size_t n = link::KeysMessage(keys, 4, message);
  uint16_t got[link::kMaxKeysInMessage];
  ASSERT_EQ(link::ReadKeys(message, n, got), 4);
  EXPECT_EQ(std::vector<uint16_t>(got, got + 4), std::vector<uint16_t>(keys, keys + 4));
  EXPECT_EQ(link::ReadKeys(message, n - 1, got), 0) << "half a key is no message";
  message[0] = link::kScreen;
  EXPECT_EQ(link::ReadKeys(message, n, got), 0);
}

}  // namespace
}  // namespace platform
