// SPDX-License-Identifier: Apache-2.0
// A keyboard for tests: a queue of BIOS key codes, each available from a
// given time of the installed clock on.
#pragma once
#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/keyboard/keyboard.h"

namespace platform {

class FakeKeyboard : public Keyboard {
 public:
  // A key, available once the clock's elapsed time reaches `atMs` (0: now).
  void Push(uint16_t code, uint64_t atMs = 0);
  // Printable text as keys with their US scan codes; '\r' is Enter.
  void Type(std::string_view text, uint64_t atMs = 0);
  bool Empty() const { return keys_.empty(); }

  bool KeyPressed() override;
  uint16_t ReadKey() override;

 private:
  struct Timed {
    uint16_t code;
    uint64_t atMs;
  };
  std::deque<Timed> keys_;
};

}  // namespace platform
