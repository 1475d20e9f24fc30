// SPDX-License-Identifier: Apache-2.0
// The platform's fakes installed for one test: a clock standing at a known
// time, a key queue, a recording serial driver, a blank screen, and Halt
// intercepted so that an exit shows as platform::HaltCalled.
#pragma once
#include <gtest/gtest.h>

#include "platform/fakes/fake_clock.h"
#include "platform/fakes/fake_keyboard.h"
#include "platform/fakes/fake_serial.h"
#include "platform/end/halt.h"

class FakeWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The characters of one screen row, trailing blanks removed.
  static std::string Row(int row);
  static uint8_t AttrAt(int col, int row);

  platform::FakeClock clock;
  platform::FakeKeyboard keys;
  platform::FakeSerial line;
};

// Runs a statement that must end the program with the `expected` code.
#define EXPECT_HALT(statement, expected)                                  \
  do {                                                                    \
    try {                                                                 \
      statement;                                                          \
      ADD_FAILURE() << "expected the program to end with " << (expected); \
    } catch (const platform::HaltCalled& halt) {                          \
      EXPECT_EQ(halt.code, (expected));                                   \
    }                                                                     \
  } while (0)
