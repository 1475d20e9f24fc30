// SPDX-License-Identifier: Apache-2.0
// The telnet side of a line: commands in what the caller sends are answered
// or removed (a caller's 255 arrives once, Enter arrives as one CR), and a
// 255 the door sends is doubled. Character mode is offered at the start.
#pragma once
#include <cstdint>

namespace platform {

namespace telnet {
constexpr uint8_t kIac = 255;
constexpr uint8_t kDont = 254;
constexpr uint8_t kDo = 253;
constexpr uint8_t kWont = 252;
constexpr uint8_t kWill = 251;
constexpr uint8_t kSb = 250;
constexpr uint8_t kSe = 240;
constexpr uint8_t kBinary = 0;
constexpr uint8_t kEcho = 1;
constexpr uint8_t kSuppressGoAhead = 3;
}  // namespace telnet

// Bytes a command needs sent back.
struct TelnetReply {
  uint8_t bytes[3];
  int size = 0;
};

class TelnetCodec {
 public:
  // IAC WILL ECHO, IAC WILL SUPPRESS-GO-AHEAD: the door echoes, and a
  // client that hears both leaves line mode. Fills `out` (6 bytes).
  int Offer(uint8_t* out);

  // One byte from the line: the data byte it stands for, or -1 when it is
  // part of a command or of a line end already delivered.
  int Receive(uint8_t byte, TelnetReply& reply);

  // One byte for the line; fills `out` (room for 2), returns the count.
  static int Encode(uint8_t byte, uint8_t* out);

 private:
  enum class State : uint8_t { Data, Iac, Option, Sub, SubIac };
  // RFC 1143's states, without the queue: requests are never stacked.
  enum class Side : uint8_t { No, Yes, WantYes };

  // Options 0-3 (BINARY, ECHO, SUPPRESS-GO-AHEAD) are the only ones kept.
  static constexpr uint8_t kOptions = 4;

  int Data(uint8_t byte);
  void Negotiate(uint8_t verb, uint8_t option, TelnetReply& reply);
  static void Enable(Side* side, uint8_t option, bool supported, uint8_t agree, uint8_t refuse,
                     TelnetReply& reply);
  static void Disable(Side* side, uint8_t option, uint8_t acknowledge, TelnetReply& reply);

  State state_ = State::Data;
  uint8_t verb_ = 0;
  bool afterCr_ = false;
  // What this side does (WILL) and what the client does, per option.
  Side us_[kOptions] = {};
  Side him_[kOptions] = {};
};

}  // namespace platform
