// SPDX-License-Identifier: Apache-2.0
// A serial driver for tests: records every INT 14h call and answers as the
// test programs it.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/driver.h"

namespace platform {

class FakeSerial : public SerialDriver {
 public:
  struct Call {
    uint8_t ah;
    uint8_t al;
    uint16_t dx;
    uint16_t cx = 0;  // a block's count
  };

  // Which initialisation services answer with the signature.
  bool answers1C = true;
  bool answers04 = true;
  bool carrier = true;
  bool room = true;           // status bit 5
  bool sendTimesOut = false;  // answer of 01h with AH bit 7
  // Carrier drops after this many characters were sent (-1: never).
  int carrierDropsAfter = -1;
  // The most that one block send (19h) takes (-1: all of it).
  int blockTakes = -1;

  // Bytes the caller sends, each available from a clock time on (see
  // FakeKeyboard).
  void Receive(std::string_view bytes, uint64_t atMs = 0);
  bool InputPending() const { return !input_.empty(); }

  std::vector<Call> calls;
  std::string sent;  // every character of services 01h and 19h, in order

  void Int14(Int14Regs& regs) override;

  // Calls of one service.
  size_t CountCalls(uint8_t ah) const;

 private:
  struct Timed {
    uint8_t byte;
    uint64_t atMs;
  };
  bool Available() const;
  std::deque<Timed> input_;
};

}  // namespace platform
