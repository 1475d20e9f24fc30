// SPDX-License-Identifier: Apache-2.0
// What a caller's telnet client sends: data, commands, negotiations and
// subnegotiations in any order, cut anywhere. Every byte decodes to one data
// byte or none, every answer is one well-formed negotiation, and what the
// door sends comes through the same decoder unchanged, line ends aside.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_world.h"
#include "platform/serial/telnet_codec.h"

namespace {

namespace telnet = platform::telnet;

void CheckReply(const platform::TelnetReply& reply) {
  FUZZ_CHECK(reply.size == 0 || reply.size == 3);
  if (reply.size == 0) return;
  FUZZ_CHECK(reply.bytes[0] == telnet::kIac);
  FUZZ_CHECK(reply.bytes[1] >= telnet::kWill && reply.bytes[1] <= telnet::kDont);
}

// The door's bytes as a client gets them and sends them back: 255 doubled,
// decoded again. Only the LF or NUL that follows a CR is dropped: that is
// how Enter arrives.
void CheckRoundTrip(std::string_view bytes) {
  platform::TelnetCodec codec;
  platform::TelnetReply reply;
  std::string decoded;
  for (char c : bytes) {
    uint8_t encoded[2];
    int n = platform::TelnetCodec::Encode(static_cast<uint8_t>(c), encoded);
    FUZZ_CHECK(n == (static_cast<uint8_t>(c) == telnet::kIac ? 2 : 1));
    for (int i = 0; i < n; ++i) {
      int b = codec.Receive(encoded[i], reply);
      FUZZ_CHECK(reply.size == 0);
      if (b >= 0) decoded.push_back(static_cast<char>(b));
    }
  }
  std::string expected;
  bool afterCr = false;
  for (char c : bytes) {
    if (afterCr && (c == '\n' || c == '\0')) {
      afterCr = false;
      continue;
    }
    expected.push_back(c);
    afterCr = c == '\r';
  }
  FUZZ_CHECK(decoded == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = Bytes(data, size);
  platform::TelnetCodec codec;
  uint8_t offer[6];
  FUZZ_CHECK(codec.Offer(offer) == 6);
  platform::TelnetReply reply;
  for (char c : bytes) {
    int b = codec.Receive(static_cast<uint8_t>(c), reply);
    FUZZ_CHECK(b >= -1 && b <= 255);
    CheckReply(reply);
  }
  CheckRoundTrip(bytes);
  return 0;
}
