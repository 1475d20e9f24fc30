// SPDX-License-Identifier: Apache-2.0
#include "ftn/ftn_packet.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/end/halt.h"
#include "platform/text/shown_text.h"

namespace ftn {
namespace {

// Writes and reads packets: a header of fixed size, packed messages, and a zero word at the end,
// with words stored low byte first. The Append functions add to the caller's string and must be
// called in that order. MessageReader takes the header in its constructor; each Next then has
// Ensure fill the buffer and TakeText cut out the five texts, while Fail keeps the reason for a
// refusal. The texts handed out are views into that buffer, so they hold only until the following
// Next.
constexpr uint16_t kPacketType = 2;
constexpr uint16_t kMessageType = 2;
constexpr uint16_t kCapability = 0x0001;  // type 2+; its copy is byte-swapped
constexpr uint8_t kProductCode = 0xFE;    // none assigned
constexpr uint16_t kPointNet = 0xFFFF;    // a point's net, the real one in auxNet
// The most a packed message can take: its fixed part, four header texts
// and its longest text, each with its NUL, and the end word after it.
constexpr size_t kMessageSpan = 14 + kDateBytes + 2 * kNameBytes + kSubjectBytes + kMostMessageBytes + 5 + 2;
// It must hold at least one span, or the longest message would never be whole in it. Room for four
// means that short messages need a refill only now and then.
constexpr size_t kBufferBytes = 4 * kMessageSpan;

void PutWord(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

// The casts matter where char is signed: a byte from 0x80 up would otherwise fill the upper byte
// with ones. The caller must know that at + 1 is within the bytes.
uint16_t WordAt(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// Cut to `most` before its NUL, the text is within what TakeText accepts for the same field.
void PutText(std::string& out, std::string_view text, size_t most) {
  out.append(text.substr(0, most));
  out += '\0';
}

uint16_t Swapped(uint16_t value) { return static_cast<uint16_t>(value << 8 | value >> 8); }

}  // namespace

void AppendPacketHeader(const PacketHeader& h, std::string& out) {
  const PacketTime& t = h.made;
  for (uint16_t w : {h.orig.node, h.dest.node, t.year, t.month, t.day, t.hour, t.minute, t.second})
    PutWord(out, w);
  PutWord(out, 0);  // baud; 2 here would make it FSC-0045 to some tossers
  PutWord(out, kPacketType);
  PutWord(out, h.orig.net);
  PutWord(out, h.dest.net);
  out += static_cast<char>(kProductCode);
  out += '\0';  // revision, major
  std::string password = h.password.substr(0, kPasswordBytes);
  // Padded with NULs or cut, the password fills its field exactly; the fields after it are found
  // by their offsets alone.
  password.resize(kPasswordBytes, '\0');
  out += password;
  // The zones are written twice, here at 34 and 36 and again at 46 and 48. ReadPacketHeader takes
  // the later pair when the capability word holds, and this one otherwise.
  PutWord(out, h.orig.zone);
  PutWord(out, h.dest.zone);
  PutWord(out, 0);  // auxNet
  PutWord(out, Swapped(kCapability));
  out += '\0';  // product code, high
  out += '\0';  // revision, minor
  PutWord(out, kCapability);
  for (uint16_t w : {h.orig.zone, h.dest.zone, h.orig.point, h.dest.point}) PutWord(out, w);
  out.append(4, '\0');  // product data
}

void AppendPackedMessage(const PackedMessage& m, std::string& out) {
  for (uint16_t w : {kMessageType, m.orig.node, m.dest.node, m.orig.net, m.dest.net, m.attribute, m.cost})
    PutWord(out, w);
  PutText(out, m.dateTime, kDateBytes);
  PutText(out, m.to, kNameBytes);
  PutText(out, m.from, kNameBytes);
  PutText(out, m.subject, kSubjectBytes);
  // A NUL inside the body would end it early for every reader.
  for (char c : m.body)
    if (c != '\0') out += c;
  out += '\0';
}

void AppendPacketEnd(std::string& out) { PutWord(out, 0); }

bool ReadPacketHeader(std::string_view bytes, PacketHeader& h, std::string& why) {
  // WordAt checks no bounds, so this test must come before every read below.
  if (bytes.size() < kHeaderBytes) {
    why = "packet header too short (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  if (uint16_t type = WordAt(bytes, 18); type != kPacketType) {
    why = "not a type 2 packet (type " + std::to_string(type) + ")";
    return false;
  }
  // Starting afresh leaves the points at 0 for a header that is not type 2+, which has none to
  // read.
  h = PacketHeader{};
  h.orig.node = WordAt(bytes, 0);
  h.dest.node = WordAt(bytes, 2);
  h.made = {WordAt(bytes, 4), WordAt(bytes, 6), WordAt(bytes, 8), WordAt(bytes, 10), WordAt(bytes, 12), WordAt(bytes, 14)};
  h.orig.net = WordAt(bytes, 20);
  h.dest.net = WordAt(bytes, 22);
  std::string_view password = bytes.substr(26, kPasswordBytes);
  h.password = std::string(password.substr(0, password.find('\0')));
  const uint16_t cw = WordAt(bytes, 44);
  // The capability word counts only when its swapped copy agrees: 0x0001 at 44 needs 0x0100 at 40.
  // Otherwise the bytes from 46 on are not taken for zones and points.
  h.typePlus = (cw & kCapability) != 0 && WordAt(bytes, 40) == Swapped(cw);
  if (h.typePlus) {
    h.orig.zone = WordAt(bytes, 46);
    h.dest.zone = WordAt(bytes, 48);
    h.orig.point = WordAt(bytes, 50);
    h.dest.point = WordAt(bytes, 52);
    if (h.orig.point != 0 && h.orig.net == kPointNet) h.orig.net = WordAt(bytes, 38);
  } else {
    h.orig.zone = WordAt(bytes, 34);
    h.dest.zone = WordAt(bytes, 36);
  }
  return true;
}

MessageReader::MessageReader(int fd, std::string path) : fd_(fd), path_(std::move(path)), at_(0), ended_(false) {
  buffer_.resize(kBufferBytes);
  // Ensure works from the size of bytes_, so the view must exist, empty, before the first call.
  bytes_ = std::string_view(buffer_.data(), 0);
  Ensure(kHeaderBytes);
  // A file shorter than a header leaves header_ short, and ReadPacketHeader refuses it by its
  // length.
  at_ = std::min(bytes_.size(), kHeaderBytes);
  // A copy, because the next refill overwrites the front of the buffer.
  header_ = std::string(bytes_.substr(0, at_));
}

// Afterwards either `want` bytes stand from at_ on, or the file has ended and what is left is all
// there is. `want` must not exceed the buffer.
void MessageReader::Ensure(size_t want) {
  if (ended_ || bytes_.size() - at_ >= want) return;
  // What is left moves to the front, and the rest of the buffer is filled.
  size_t left = bytes_.size() - at_;
  std::memmove(buffer_.data(), buffer_.data() + at_, left);
  at_ = 0;
  // read may give fewer bytes than asked for, so only a full buffer or the end of the file stops
  // the loop.
  while (left < buffer_.size()) {
    ssize_t got = read(fd_, buffer_.data() + left, buffer_.size() - left);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) platform::RunError(100, path_);
    if (got == 0) {
      ended_ = true;
      break;
    }
    left += static_cast<size_t>(got);
  }
  bytes_ = std::string_view(buffer_.data(), left);
}

bool MessageReader::Fail(std::string why) {
  why_ = std::move(why);
  return false;
}

// False comes in two kinds: with a reason set when the text is too long, and without one when the
// bytes ran out, which Next then reports as a packet cut short. Next has ensured a whole span, so
// a missing NUL with no more than `most` bytes left means that the file ended.
bool MessageReader::TakeText(size_t most, std::string_view& text) {
  size_t end = bytes_.find('\0', at_);
  if (end == std::string_view::npos || end - at_ > most) {
    // No end before the bytes run out is a packet cut short.
    if (end == std::string_view::npos && bytes_.size() - at_ <= most) return false;
    // The bound also tells which text this is: only the body is taken with kMostMessageBytes.
    if (most == kMostMessageBytes)
      return Fail("message " + std::to_string(count_) + " longer than " + std::to_string(kMostMessageBytes) +
                  " bytes");
    return Fail("header strings too long in message " + std::to_string(count_));
  }
  text = bytes_.substr(at_, end - at_);
  at_ = end + 1;
  return true;
}

bool MessageReader::Next(MessageView& m) {
  if (Failed()) return false;
  Ensure(kMessageSpan);
  // Built before count_ goes up, so the number is right for the failures after the increment too.
  const std::string cutShort = "packet cut short in message " + std::to_string(count_ + 1);
  if (bytes_.size() < at_ + 2) return Fail(cutShort);
  uint16_t type = WordAt(bytes_, at_);
  // The end word gives false with no reason set, which is how a caller tells the proper end from a
  // failure. at_ stays on it, so a further call ends the same way.
  if (type == 0) return false;
  ++count_;
  if (type != kMessageType) return Fail("unknown message type " + std::to_string(type) + " in message " + std::to_string(count_));
  if (bytes_.size() < at_ + 14) return Fail(cutShort);
  // The type, two nodes and two nets take the first 10 bytes, then come the attribute and the
  // cost; of these only the type and the attribute are used.
  m.attribute = WordAt(bytes_, at_ + 10);
  at_ += 14;
  if (!TakeText(kDateBytes, m.dateTime) || !TakeText(kNameBytes, m.to) || !TakeText(kNameBytes, m.from) ||
      !TakeText(kSubjectBytes, m.subject) || !TakeText(kMostMessageBytes, m.body))
    return Failed() ? false : Fail(cutShort);
  return true;
}

bool SamePassword(std::string_view a, std::string_view b) { return platform::SameIgnoringCase(a, b); }

}  // namespace ftn
