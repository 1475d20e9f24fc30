// SPDX-License-Identifier: Apache-2.0
#include "platform/serial/utf8_codec.h"

namespace platform {
namespace {

// A character of several bytes never reaches the door as a control or
// ASCII byte: not a glyph that code page 437 keeps there (a smiley is
// 01h), nor an overlong form of one.
uint8_t DoorByte(char32_t c) {
  int b = UnicodeToCp437(c);
  return static_cast<uint8_t>(b < 0x80 ? '?' : b);
}

// The continuation bytes a lead byte needs, 0 for a byte that leads no
// well-formed sequence (ASCII, a continuation, C0h, C1h, F5h and above).
int ContinuationsOf(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

// Whether `byte` may follow `lead` as its first continuation: overlong
// forms, surrogates and characters past U+10FFFF are no UTF-8.
bool FirstContinuation(uint8_t lead, uint8_t byte) {
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  return byte >= low && byte <= high;
}

}  // namespace

int Cp437ToLine(uint8_t byte, uint8_t* out) {
  if (byte < 0x80) {
    out[0] = byte;
    return 1;
  }
  return Cp437ToUtf8(byte, reinterpret_cast<char*>(out));
}

int Utf8ToCp437::Feed(uint8_t byte, uint8_t* out) {
  return others_ == Others::kCodePage437 ? Mixed(byte, out) : Strict(byte, out);
}

int Utf8ToCp437::EndOfRead(uint8_t* out) {
  return others_ == Others::kCodePage437 ? Release(out) : 0;
}

int Utf8ToCp437::Strict(uint8_t byte, uint8_t* out) {
  char32_t c = 0;
  if (!decoder_.Feed(byte, c)) return 0;
  out[0] = byte < 0x80 ? byte : DoorByte(c);
  return 1;
}

int Utf8ToCp437::Mixed(uint8_t byte, uint8_t* out) {
  int n = 0;
  if (heldCount_ > 0) {
    const bool continues = heldCount_ == 1 ? FirstContinuation(held_[0], byte) : (byte & 0xC0) == 0x80;
    if (continues) {
      value_ = (value_ << 6) | (byte & 0x3F);
      if (--need_ > 0) {
        held_[heldCount_++] = byte;
        return 0;
      }
      heldCount_ = 0;
      out[0] = DoorByte(value_);
      return 1;
    }
    n = Release(out);
  }
  need_ = ContinuationsOf(byte);
  if (need_ == 0) {
    out[n++] = byte;
    return n;
  }
  held_[0] = byte;
  heldCount_ = 1;
  value_ = byte & (0x7F >> (need_ + 1));
  return n;
}

int Utf8ToCp437::Release(uint8_t* out) {
  const int n = heldCount_;
  for (int i = 0; i < n; ++i) out[i] = held_[i];
  heldCount_ = 0;
  need_ = 0;
  return n;
}

}  // namespace platform
