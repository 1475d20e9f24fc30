// SPDX-License-Identifier: Apache-2.0
#include "platform/serial/telnet_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::TelnetCodec;
using platform::TelnetReply;

struct Decoded {
  std::string data;
  std::string replies;
};

// Feeds `wire` in two reads split at `at`; the codec lives across them as
// it does across the port's reads.
Decoded Decode(TelnetCodec& codec, const std::string& wire, size_t at) {
  Decoded out;
  for (const std::string& part : {wire.substr(0, at), wire.substr(at)}) {
    for (char c : part) {
      TelnetReply reply;
      int b = codec.Receive(static_cast<uint8_t>(c), reply);
      if (b >= 0) out.data += static_cast<char>(b);
      out.replies.append(reinterpret_cast<const char*>(reply.bytes), reply.size);
    }
  }
  return out;
}

struct Case {
  const char* name;
  std::string wire;
  std::string data;
  std::string replies;
  bool offered;  // the connection started with WILL ECHO, WILL SGA
};

const Case kCases[] = {
    {"plain bytes pass", "abc\x1b[A", "abc\x1b[A", "", true},
    {"doubled IAC is one 255", std::string("a\xff\xff" "b"), "a\xff" "b", "", true},
    {"CR NUL is one CR", std::string("x\r\0y", 4), "x\ry", "", true},
    {"CR LF is one CR", "x\r\ny", "x\ry", "", true},
    {"lone CR keeps the next byte", "x\ry", "x\ry", "", true},
    {"CR CR LF is two CRs", "\r\r\n", "\r\r", "", true},
    {"LF alone passes", "a\nb", "a\nb", "", true},
    {"DO of an offered option needs no answer", "\xff\xfd\x01" "a", "a", "", true},
    {"DONT of an offered option is taken silently", "\xff\xfe\x01" "a", "a", "", true},
    {"DO ECHO unoffered is agreed", "\xff\xfd\x01", "", "\xff\xfb\x01", false},
    {"DO of an unknown option is refused", "\xff\xfd\x18", "", "\xff\xfc\x18", true},
    {"DONT of an option never on needs no answer", "\xff\xfe\x18", "", "", true},
    {"WILL SGA is welcomed", "\xff\xfb\x03", "", "\xff\xfd\x03", true},
    {"WILL ECHO from the client is refused", "\xff\xfb\x01", "", "\xff\xfe\x01", true},
    {"WILL of an unknown option is refused", "\xff\xfb\x1f", "", "\xff\xfe\x1f", true},
    {"WONT of an option never on needs no answer", "\xff\xfc\x1f", "", "", true},
    {"WILL then WONT SGA is acknowledged", "\xff\xfb\x03\xff\xfc\x03", "", "\xff\xfd\x03\xff\xfe\x03", true},
    {"subnegotiation is removed", "a\xff\xfa\x18\x01\xff\xf0" "b", "ab", "", true},
    {"IAC IAC inside a subnegotiation stays inside", "\xff\xfa\x18\xff\xff\x01\xff\xf0" "b", "b", "", true},
    {"unclosed subnegotiation ends at the next command", "\xff\xfa\x18x\xff\xfd\x18" "b", "b", "\xff\xfc\x18", true},
    {"NOP, GA and AYT are removed", "a\xff\xf1\xff\xf9\xff\xf6" "b", "ab", "", true},
    {"CR then a command then LF is one CR", "\r\xff\xf1\n", "\r", "", true},
};

TEST(TelnetCodec, DecodesEachCaseSplitAtEveryPosition) {
  for (const Case& c : kCases) {
    for (size_t at = 0; at <= c.wire.size(); ++at) {
      TelnetCodec codec;
      if (c.offered) {
        uint8_t offer[6];
        codec.Offer(offer);
      }
      Decoded d = Decode(codec, c.wire, at);
      EXPECT_EQ(d.data, c.data) << c.name << ", split at " << at;
      EXPECT_EQ(d.replies, c.replies) << c.name << ", split at " << at;
    }
  }
}

TEST(TelnetCodec, OffersEchoAndSuppressGoAhead) {
  TelnetCodec codec;
  uint8_t offer[6];
  ASSERT_EQ(codec.Offer(offer), 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(offer), 6), "\xff\xfb\x01\xff\xfb\x03");
}

TEST(TelnetCodec, DoublesOnly255WhenSending) {
  uint8_t out[2];
  ASSERT_EQ(TelnetCodec::Encode(0xFF, out), 2);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0xFF);
  for (int b : {0, 13, 65, 0xFE}) {
    ASSERT_EQ(TelnetCodec::Encode(static_cast<uint8_t>(b), out), 1) << b;
    EXPECT_EQ(out[0], b);
  }
}

}  // namespace
