// SPDX-License-Identifier: Apache-2.0
// The FTS-0001 packet with the FSC-0048 type 2+ header: a 58-byte header,
// packed messages, and a zero word at the end. Written into a byte string
// as a whole; read from one with every length checked, so that a damaged or
// cut-short file is refused with the reason rather than read past its end.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ftn/ftn_address.h"

namespace ftn {

constexpr size_t kHeaderBytes = 58;
constexpr size_t kPasswordBytes = 8;
// The longest texts of a packed message's header, without their NUL.
constexpr size_t kDateBytes = 19;
constexpr size_t kNameBytes = 35;
constexpr size_t kSubjectBytes = 71;

// The time a packet was made, as its header holds it (month from 0).
struct PacketTime {
  uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

struct PacketHeader {
  Address orig;
  Address dest;
  std::string password;  // at most kPasswordBytes
  PacketTime made;
  bool typePlus = true;  // read: the capability word said 2+
};

struct PackedMessage {
  Address orig;  // net and node only travel in the packed message
  Address dest;
  uint16_t attribute = 0;
  uint16_t cost = 0;
  std::string dateTime;  // "DD Mon YY  HH:MM:SS"
  std::string to;
  std::string from;
  std::string subject;
  std::string body;  // lines ended by CR, no NUL
};

// The header, then each message appended in turn, then the end. Texts
// longer than their field are cut to it.
void AppendPacketHeader(const PacketHeader& header, std::string& out);
void AppendPackedMessage(const PackedMessage& message, std::string& out);
void AppendPacketEnd(std::string& out);

// The header of `bytes`; false with the reason when it is too short or not
// of type 2.
bool ReadPacketHeader(std::string_view bytes, PacketHeader& header, std::string& why);

// The messages after the header, one at a time: Next gives each in turn
// and false at the zero word that ends the packet, or at damage, which
// `why` then names (Failed tells which). The strings point into `bytes`.
struct MessageView {
  uint16_t attribute = 0;
  std::string_view dateTime, to, from, subject, body;
};
class MessageReader {
 public:
  explicit MessageReader(std::string_view bytes) : bytes_(bytes), at_(kHeaderBytes) {}
  bool Next(MessageView& message);
  bool Failed() const { return !why_.empty(); }
  const std::string& Why() const { return why_; }

 private:
  bool Fail(std::string why);
  bool TakeText(size_t most, std::string_view& text);
  std::string_view bytes_;
  size_t at_;
  uint32_t count_ = 0;
  std::string why_;
};

// Compared as tossers compare them: without regard to case.
bool SamePassword(std::string_view a, std::string_view b);

}  // namespace ftn
