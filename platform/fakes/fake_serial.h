// SPDX-License-Identifier: Apache-2.0
// A serial driver for tests: records every call by name, port and value and
// answers as the test programs it.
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
  enum class Name : uint8_t { kInitialise, kSend, kSendBlock, kReceive, kStatus, kFlowControl };
  struct Call {
    Name name;
    int port;
    // The byte sent, the block's length, flow control on (1) or off (0);
    // 0 for the others.
    int value = 0;
  };

  bool present = true;  // the answer to Initialise
  bool carrier = true;
  bool room = true;
  bool sendTimesOut = false;  // Send answers false
  // Carrier drops after this many characters were sent (-1: never).
  int carrierDropsAfter = -1;
  // The most that one block send takes (-1: all of it).
  int blockTakes = -1;

  // Bytes the caller sends, each available from a clock time on (see
  // FakeKeyboard).
  void CallerSends(std::string_view bytes, uint64_t atMs = 0);
  bool InputPending() const { return !input_.empty(); }

  std::vector<Call> calls;
  std::string sent;  // every byte of Send and SendBlock, in order

  // Calls of one name.
  size_t Count(Name name) const;
  // The calls as words "name:port" or "name:port=value" (a sent byte in
  // hexadecimal), for comparing and for reading.
  std::string Trace() const;

  bool Initialise(int port) override;
  bool Send(int port, uint8_t byte) override;
  size_t SendBlock(int port, const uint8_t* bytes, size_t count) override;
  int Receive(int port) override;
  LineStatus Status(int port) override;
  void FlowControl(int port, bool rtsCts) override;
  // Not recorded: the carrier is not a call of the driver.
  bool Carrier(int /*port*/) override { return carrier; }

 private:
  struct Timed {
    uint8_t byte;
    uint64_t atMs;
  };
  bool Available() const;
  void Sent(uint8_t byte);
  std::deque<Timed> input_;
};

}  // namespace platform
