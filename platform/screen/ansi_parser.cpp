#include "platform/screen/ansi_parser.h"

namespace platform {

AnsiParser::Result AnsiParser::Feed(uint8_t byte) {
  switch (state_) {
    case State::kGround:
      if (byte == 27) {
        state_ = State::kEscape;
        return Result::kNone;
      }
      return Result::kByte;
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
        seq_ = AnsiSequence{};
        seq_.params[0] = -1;
        inParam_ = false;
        return Result::kNone;
      }
      // ANSI.SYS knows only ESC [: a lone ESC shows as its glyph and the
      // byte after it is taken on its own.
      state_ = byte == 27 ? State::kEscape : State::kGround;
      return Result::kEscapeThenByte;
    case State::kCsi:
      if (byte >= '0' && byte <= '9') {
        if (seq_.count < AnsiSequence::kMaxParams) {
          int& p = seq_.params[seq_.count];
          p = (p < 0 ? 0 : p);
          if (p < 10000) p = p * 10 + (byte - '0');
        }
        inParam_ = true;
        return Result::kNone;
      }
      if (byte == ';') {
        if (seq_.count < AnsiSequence::kMaxParams) ++seq_.count;
        if (seq_.count < AnsiSequence::kMaxParams) seq_.params[seq_.count] = -1;
        inParam_ = false;
        return Result::kNone;
      }
      if (byte == '?' || byte == '<' || byte == '=' || byte == '>') {
        seq_.privateMarker = true;
        return Result::kNone;
      }
      if (byte >= 0x40 && byte <= 0x7E) {
        if (seq_.count < AnsiSequence::kMaxParams && (inParam_ || seq_.count > 0)) ++seq_.count;
        seq_.final = byte;
        state_ = State::kGround;
        return Result::kSequence;
      }
      if (byte < 0x20 || byte > 0x7E) {
        // Not part of any sequence: the sequence is abandoned.
        state_ = byte == 27 ? State::kEscape : State::kGround;
        return byte == 27 ? Result::kNone : Result::kByte;
      }
      if (byte <= 0x2F) seq_.intermediate = true;
      return Result::kNone;  // ':' and intermediates are swallowed
  }
  return Result::kNone;
}

}  // namespace platform
