// SPDX-License-Identifier: Apache-2.0
#include "platform/serial/utf8_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ToLine(uint8_t byte) {
  uint8_t out[3];
  int n = platform::Cp437ToLine(byte, out);
  return std::string(reinterpret_cast<char*>(out), n);
}

std::string FromLine(const std::string& wire) {
  platform::Utf8ToCp437 codec;
  std::string out;
  for (char c : wire) {
    int b = codec.Feed(static_cast<uint8_t>(c));
    if (b >= 0) out += static_cast<char>(b);
  }
  return out;
}

TEST(Utf8Codec, SendsHighBytesAsUtf8AndTheRestUnchanged) {
  const struct {
    uint8_t byte;
    const char* wire;
  } cases[] = {
      {'A', "A"},
      {0x01, "\x01"},  // a control code, not the smiley glyph
      {0x1B, "\x1b"},
      {0x7F, "\x7f"},
      {0x82, "\xc3\xa9"},      // e acute
      {0xB0, "\xe2\x96\x91"},  // light shade
      {0xDB, "\xe2\x96\x88"},  // full block
      {0xE1, "\xc3\x9f"},      // sharp s
  };
  for (const auto& c : cases) EXPECT_EQ(ToLine(c.byte), c.wire) << int(c.byte);
}

TEST(Utf8Codec, ReceivesUtf8AsCodePage437) {
  const struct {
    const char* wire;
    const char* cp437;
  } cases[] = {
      {"plain\r", "plain\r"},
      {"\x03\x1b[A", "\x03\x1b[A"},          // control and ASCII unchanged
      {"caf\xc3\xa9", "caf\x82"},            // two bytes
      {"\xe2\x96\x91\xe2\x96\x88", "\xb0\xdb"},  // three bytes
      {"\xe2\x82\xac", "?"},                 // euro sign: none in code page 437
      {"\xf0\x9f\x98\x80", "?"},             // four bytes, none either
      {"\xe2\x98\xba", "?"},                 // the smiley is 01h: never a control key
      {"\xc0\x81", "?"},                     // overlong form of 01h
      {"\x80" "a", "?a"},                    // stray continuation byte
  };
  for (const auto& c : cases) EXPECT_EQ(FromLine(c.wire), c.cp437) << c.wire;
}

TEST(Utf8Codec, EveryGlyphComesBackAsItsByte) {
  std::string wire;
  std::string bytes;
  for (int b = 0x80; b < 0x100; ++b) {
    wire += ToLine(static_cast<uint8_t>(b));
    bytes += static_cast<char>(b);
  }
  EXPECT_EQ(FromLine(wire), bytes);
}

}  // namespace
