// SPDX-License-Identifier: Apache-2.0
// The FTS-0001 packet with the FSC-0048 type 2+ header: a 58-byte header,
// packed messages, and a zero word at the end. Written into a byte string;
// read from one, or from the file a buffer at a time, with every length
// checked, so that a damaged or cut-short file is refused with the reason
// rather than read past its end.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ftn/ftn_address.h"

namespace ftn {

constexpr size_t kHeaderBytes = 58;
constexpr size_t kPacketEndBytes = 2;  // the zero word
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

// The longest text of a message import reads, in a packet or stored.
constexpr size_t kMostMessageBytes = 64 * 1024;

// The messages after the header, one at a time: Next gives each in turn
// and false at the zero word that ends the packet, or at damage, which
// `why` then names (Failed tells which): a packet cut short, a header text
// past its field, a message text longer than kMostMessageBytes. The
// strings point into the packet's bytes, or into the reader's buffer for a
// packet read from its file, where they hold until the next call.
struct MessageView {
  uint16_t attribute = 0;
  std::string_view dateTime, to, from, subject, body;
};
class MessageReader {
 public:
  explicit MessageReader(std::string_view bytes) : bytes_(bytes), at_(kHeaderBytes), ended_(true) {}
  // The packet open as `fd` at its start, read a buffer at a time, so that
  // a packet of any size takes the memory of its longest message; a failed
  // read is a run-time error naming `path`.
  MessageReader(int fd, std::string path);
  // The packet's first kHeaderBytes (fewer when it is shorter), for
  // ReadPacketHeader.
  std::string_view HeaderBytes() const { return fd_ < 0 ? bytes_.substr(0, kHeaderBytes) : header_; }
  bool Next(MessageView& message);
  bool Failed() const { return !why_.empty(); }
  const std::string& Why() const { return why_; }
  // The messages read so far.
  uint32_t Count() const { return count_; }

 private:
  bool Fail(std::string why);
  bool TakeText(size_t most, std::string_view& text);
  // At least `want` bytes from the reading place on in `bytes_`, or all the
  // packet has left.
  void Ensure(size_t want);
  int fd_ = -1;
  std::string path_;
  std::string header_;
  std::string buffer_;
  std::string_view bytes_;
  size_t at_;
  bool ended_;  // nothing more to read into the buffer
  uint32_t count_ = 0;
  std::string why_;
};

// A packet's password against the one set, as tossers compare them:
// every byte, and the case of A-Z only ignored.
bool SamePassword(std::string_view a, std::string_view b);

}  // namespace ftn
