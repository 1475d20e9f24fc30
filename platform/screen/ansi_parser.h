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

}  // namespace platform
