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

using Others = platform::Utf8ToCp437::Others;

// What the door gets of `wire`, arriving in one read.
std::string FromLine(const std::string& wire, Others others = Others::kQuestionMark) {
  platform::Utf8ToCp437 codec(others);
  std::string out;
  uint8_t bytes[platform::Utf8ToCp437::kMaxOut];
  for (char c : wire) out.append(reinterpret_cast<char*>(bytes), codec.Feed(static_cast<uint8_t>(c), bytes));
  out.append(reinterpret_cast<char*>(bytes), codec.EndOfRead(bytes));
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

// Keys of UTF-8 and code-page-437 callers on one line: a well-formed
// character is its letter, any other byte the letter it is.
TEST(Utf8Codec, MixedKeysTakeUtf8AndCodePage437Alike) {
  const struct {
    const char* wire;
    const char* cp437;
  } cases[] = {
      {"Caf\xc3\xa9 \xc3\xbcn\xc3\xaf", "Caf\x82 \x81n\x8b"},  // a UTF-8 caller
      {"Caf\x82 \x81n\x8b", "Caf\x82 \x81n\x8b"},                // a CP437 caller
      {"\xe2\x96\x91\xb0", "\xb0\xb0"},                          // both kinds of light shade
      {"\xe2\x82\xac\xf0\x9f\x98\x80", "??"},                    // none in code page 437
      {"\xe2\x98\xba", "?"},                                   // never a control key
      {"\xe1" "a", "\xe1" "a"},         // a lead byte and no continuation: sharp s
      {"\xe2\x96" "x", "\xe2\x96" "x"},   // a character broken off: its bytes as they came
      {"\xf0\x9f\x98\xe1", "\xf0\x9f\x98\xe1"},  // three held, the fourth starts anew
      {"\xc0\x81\xe0\x80\x80", "\xc0\x81\xe0\x80\x80"},  // overlong forms are no UTF-8
      {"\xed\xa0\x80", "\xed\xa0\x80"},  // nor a surrogate
      {"\xc3", "\xc3"},                 // the end of a read releases what is held
  };
  for (const auto& c : cases) EXPECT_EQ(FromLine(c.wire, Others::kCodePage437), c.cp437) << c.wire;
}

// A UTF-8 line waits for the rest of a character a read broke off.
TEST(Utf8Codec, AStrictLineHoldsACharacterAcrossReads) {
  platform::Utf8ToCp437 codec;
  uint8_t out[platform::Utf8ToCp437::kMaxOut];
  EXPECT_EQ(codec.Feed(0xC3, out), 0);
  EXPECT_EQ(codec.EndOfRead(out), 0);
  ASSERT_EQ(codec.Feed(0xA9, out), 1);
  EXPECT_EQ(out[0], 0x82);
}

TEST(Utf8Codec, EveryGlyphComesBackAsItsByte) {
  std::string wire;
  std::string bytes;
  for (int b = 0x80; b < 0x100; ++b) {
    wire += ToLine(static_cast<uint8_t>(b));
    bytes += static_cast<char>(b);
  }
  EXPECT_EQ(FromLine(wire), bytes);
  EXPECT_EQ(FromLine(wire, Others::kCodePage437), bytes);
}

}  // namespace
