// SPDX-License-Identifier: Apache-2.0
// The UTF-8 side of a line for a caller whose terminal does not speak code
// page 437: the door still sends and receives one byte per character. A
// line whose BBS converts only what the door sends takes the keys of
// UTF-8 and code-page-437 callers alike.
#pragma once
#include <cstdint>

#include "platform/text/cp437.h"

namespace platform {

// One byte the door sends, as UTF-8 in `out` (room for 3); control and
// ASCII bytes stay as they are. Returns the count.
int Cp437ToLine(uint8_t byte, uint8_t* out);

// UTF-8 from the caller to code page 437, one byte at a time.
class Utf8ToCp437 {
 public:
  // What a byte that is no part of a UTF-8 character becomes: "?" on a
  // UTF-8 line; itself, as code page 437, where a caller's keys may be
  // either (the bytes of a character code page 437 lacks are "?" there too).
  enum class Others : uint8_t { kQuestionMark, kCodePage437 };
  // The most bytes one call gives: a broken sequence's three and the byte
  // that broke it.
  static constexpr int kMaxOut = 4;

  explicit Utf8ToCp437(Others others = Others::kQuestionMark) : others_(others) {}

  // The bytes for the door in `out`: none while a character is incomplete.
  int Feed(uint8_t byte, uint8_t* out);
  // Called after the bytes of one read: with kCodePage437 a character left
  // incomplete is the caller's code page 437 (a terminal sends a whole
  // character at once, so a code-page-437 letter that looks like its start
  // is never held back for the next key). A UTF-8 line waits on.
  int EndOfRead(uint8_t* out);

 private:
  int Strict(uint8_t byte, uint8_t* out);
  int Mixed(uint8_t byte, uint8_t* out);
  // The bytes held so far, as they came.
  int Release(uint8_t* out);

  Others others_;
  Utf8Decoder decoder_;
  uint8_t held_[3] = {};
  int heldCount_ = 0;
  int need_ = 0;  // continuation bytes still to come
  char32_t value_ = 0;
};

}  // namespace platform
