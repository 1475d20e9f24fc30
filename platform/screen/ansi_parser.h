// Byte parser of the console's ANSI driver: it only recognises plain bytes
// and ESC [ sequences and hands them on; what they mean is the console's.
#pragma once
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
  Result Feed(uint8_t byte);
  const AnsiSequence& Sequence() const { return seq_; }
  void Reset() { state_ = State::kGround; }

 private:
  enum class State { kGround, kEscape, kCsi };
  State state_ = State::kGround;
  AnsiSequence seq_;
  bool inParam_ = false;
};

}  // namespace platform
