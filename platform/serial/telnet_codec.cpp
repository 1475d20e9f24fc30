// SPDX-License-Identifier: Apache-2.0
#include "platform/serial/telnet_codec.h"

namespace platform {
namespace {

// The door echoes and never sends go-ahead; 8-bit data is welcome either way.
bool WeSupport(uint8_t option) {
  return option == telnet::kEcho || option == telnet::kSuppressGoAhead || option == telnet::kBinary;
}
// The client may suppress go-ahead and send 8-bit data; its echo is refused,
// because the door echoes itself.
bool TheySupport(uint8_t option) { return option == telnet::kSuppressGoAhead || option == telnet::kBinary; }

void Reply(TelnetReply& reply, uint8_t verb, uint8_t option) {
  reply.bytes[0] = telnet::kIac;
  reply.bytes[1] = verb;
  reply.bytes[2] = option;
  reply.size = 3;
}

}  // namespace

int TelnetCodec::Offer(uint8_t* out) {
  const uint8_t offer[] = {telnet::kIac, telnet::kWill, telnet::kEcho,
                           telnet::kIac, telnet::kWill, telnet::kSuppressGoAhead};
  for (int i = 0; i < 6; ++i) out[i] = offer[i];
  us_[telnet::kEcho] = Side::WantYes;
  us_[telnet::kSuppressGoAhead] = Side::WantYes;
  return 6;
}

int TelnetCodec::Encode(uint8_t byte, uint8_t* out) {
  out[0] = byte;
  if (byte != telnet::kIac) return 1;
  out[1] = telnet::kIac;
  return 2;
}

// CR NUL and CR LF are how a telnet client sends Enter: the CR goes to the
// door at once, the byte after it is dropped when it arrives, however the
// reads split them.
int TelnetCodec::Data(uint8_t byte) {
  bool afterCr = afterCr_;
  afterCr_ = byte == '\r';
  if (afterCr && (byte == 0 || byte == '\n')) return -1;
  return byte;
}

int TelnetCodec::Receive(uint8_t byte, TelnetReply& reply) {
  reply.size = 0;
  switch (state_) {
    case State::Data:
      if (byte == telnet::kIac) {
        state_ = State::Iac;
        return -1;
      }
      return Data(byte);
    case State::Iac:
      state_ = State::Data;
      if (byte == telnet::kIac) return Data(byte);
      if (byte >= telnet::kWill) {  // WILL, WONT, DO, DONT
        verb_ = byte;
        state_ = State::Option;
      } else if (byte == telnet::kSb) {
        state_ = State::Sub;
      }
      // NOP, GA, AYT, IP and the other commands mean nothing to a door.
      return -1;
    case State::Option:
      state_ = State::Data;
      Negotiate(verb_, byte, reply);
      return -1;
    case State::Sub:
      if (byte == telnet::kIac) state_ = State::SubIac;
      return -1;
    case State::SubIac:
      if (byte == telnet::kIac) {
        state_ = State::Sub;  // a 255 inside the subnegotiation
        return -1;
      }
      if (byte == telnet::kSe) {
        state_ = State::Data;
        return -1;
      }
      // Another command ends a subnegotiation that a broken client never
      // closed, so that its keys are not lost.
      state_ = State::Iac;
      return Receive(byte, reply);
  }
  return -1;
}

// A request to turn an option on (DO for this side's, WILL for the
// client's) is agreed to once when supported and refused otherwise.
void TelnetCodec::Enable(Side* side, uint8_t option, bool supported, uint8_t agree, uint8_t refuse,
                         TelnetReply& reply) {
  if (option < kOptions && supported) {
    if (side[option] == Side::No) Reply(reply, agree, option);
    side[option] = Side::Yes;
  } else {
    Reply(reply, refuse, option);
  }
}

// Turning an option off is acknowledged only when it was on: an offer
// refused needs no answer.
void TelnetCodec::Disable(Side* side, uint8_t option, uint8_t acknowledge, TelnetReply& reply) {
  if (option >= kOptions) return;
  if (side[option] == Side::Yes) Reply(reply, acknowledge, option);
  side[option] = Side::No;
}

void TelnetCodec::Negotiate(uint8_t verb, uint8_t option, TelnetReply& reply) {
  switch (verb) {
    case telnet::kDo: return Enable(us_, option, WeSupport(option), telnet::kWill, telnet::kWont, reply);
    case telnet::kWill: return Enable(him_, option, TheySupport(option), telnet::kDo, telnet::kDont, reply);
    case telnet::kDont: return Disable(us_, option, telnet::kWont, reply);
    case telnet::kWont: return Disable(him_, option, telnet::kDont, reply);
  }
}

}  // namespace platform
