// SPDX-License-Identifier: Apache-2.0
// Byte parser of the console's ANSI driver: it only recognises plain bytes
// and ESC [ sequences and hands them on; what they mean is the console's.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

struct AnsiSequence {
  static constexpr int kMaxParams = 16;
  int params[kMaxParams];  // -1 where a parameter was left out
  int count = 0;
  bool privateMarker = false;  // a '?', '<', '=' or '>' after the '['
  bool intermediate = false;   // a byte 20h-2Fh before the final: another function
  uint8_t final = 0;
};

class AnsiParser {
 public:
  enum class Result { kNone, kByte, kEscapeThenByte, kSequence };
  // Feeds one byte; kByte means `byte` is to be drawn or acted on as a
  // control character, kEscapeThenByte that an ESC not followed by '['
  // comes before it, kSequence that Sequence() holds a complete one.
  Result Feed(uint8_t byte) {
    size_t used;
    return Feed(&byte, 1, used);
  }
  // Feeds bytes until one has a result other than kNone, or all of them;
  // `used` is how many were fed, and the result is the last one's.
  Result Feed(const uint8_t* bytes, size_t count, size_t& used);
  // From the ground, a whole ESC [ sequence at the start of `bytes` read
  // at once: true with `used` its length and Sequence() filled in, as Feed
  // would have ended it; false, the parser still in the ground, where it
  // is not complete there or holds a byte that abandons it (Feed takes
  // those).
  inline bool WholeSequence(const uint8_t* bytes, size_t count, size_t& used);
  const AnsiSequence& Sequence() const { return seq_; }
  void Reset() { state_ = State::kGround; }
  // No sequence is half read: the next byte is taken on its own.
  bool InGround() const { return state_ == State::kGround; }

 private:
  // Bytes of an ESC [ sequence from bytes[i] on; i moves past those taken.
  Result Csi(const uint8_t* bytes, size_t& i, size_t count);
  enum class State { kGround, kEscape, kCsi };
  State state_ = State::kGround;
  AnsiSequence seq_;
  bool inParam_ = false;
};

// In the header: it is the console's inner loop for most ANSI screens.
inline bool AnsiParser::WholeSequence(const uint8_t* bytes, size_t count, size_t& used) {
  if (count < 3 || bytes[0] != 27 || bytes[1] != '[') return false;
  int n = 0;
  int p = 0;
  bool inParam = false;
  bool privateMarker = false;
  bool intermediate = false;
  for (size_t i = 2; i < count; ++i) {
    const uint8_t byte = bytes[i];
    const unsigned digit = byte - unsigned{'0'};
    if (digit <= 9) {
      if (p < 10000) p = p * 10 + static_cast<int>(digit);
      inParam = true;
    } else if (byte == ';') {
      if (n < AnsiSequence::kMaxParams) seq_.params[n++] = inParam ? p : -1;
      p = 0;
      inParam = false;
    } else if (byte >= 0x40 && byte <= 0x7E) {
      if (n < AnsiSequence::kMaxParams) {
        seq_.params[n] = inParam ? p : -1;
        if (inParam || n > 0) ++n;
      }
      seq_.count = n;
      seq_.privateMarker = privateMarker;
      seq_.intermediate = intermediate;
      seq_.final = byte;
      used = i + 1;
      return true;
    } else if (byte >= '<' && byte <= '?') {
      privateMarker = true;
    } else if (byte < 0x20 || byte > 0x7E) {
      return false;
    } else if (byte <= 0x2F) {
      intermediate = true;
    }
    // ':' is swallowed
  }
  return false;
}

}  // namespace platform
