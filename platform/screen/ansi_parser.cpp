// SPDX-License-Identifier: Apache-2.0
#include "platform/screen/ansi_parser.h"

namespace platform {

AnsiParser::Result AnsiParser::Feed(const uint8_t* bytes, size_t count, size_t& used) {
  // One call for a whole sequence, its parameters read in a loop of their own.
  size_t i = 0;
  Result result = Result::kNone;
  while (result == Result::kNone && i < count) {
    if (state_ == State::kCsi) {
      result = Csi(bytes, i, count);
      continue;
    }
    const uint8_t byte = bytes[i++];
    if (state_ == State::kGround) {
      if (byte == 27)
        state_ = State::kEscape;
      else
        result = Result::kByte;
    } else if (byte == '[') {
      state_ = State::kCsi;
      seq_.count = 0;
      seq_.privateMarker = seq_.intermediate = false;
      seq_.params[0] = -1;
      inParam_ = false;
    } else {
      // ANSI.SYS knows only ESC [: a lone ESC shows as its glyph and the
      // byte after it is taken on its own.
      state_ = byte == 27 ? State::kEscape : State::kGround;
      result = Result::kEscapeThenByte;
    }
  }
  used = i;
  return result;
}

AnsiParser::Result AnsiParser::Csi(const uint8_t* bytes, size_t& i, size_t count) {
  // The parameter being read and the count, kept at hand until the
  // sequence ends or the bytes do.
  int n = seq_.count;
  int p = n < AnsiSequence::kMaxParams ? seq_.params[n] : 0;
  bool inParam = inParam_;
  Result result = Result::kNone;
  while (i < count) {
    const uint8_t byte = bytes[i++];
    if (byte >= '0' && byte <= '9') {
      if (n < AnsiSequence::kMaxParams) {
        p = (p < 0 ? 0 : p);
        if (p < 10000) p = p * 10 + (byte - '0');
      }
      inParam = true;
      continue;
    }
    if (byte == ';') {
      if (n < AnsiSequence::kMaxParams) seq_.params[n++] = p;
      p = -1;
      inParam = false;
      continue;
    }
    if (byte == '?' || byte == '<' || byte == '=' || byte == '>') {
      seq_.privateMarker = true;
      continue;
    }
    if (byte >= 0x40 && byte <= 0x7E) {
      seq_.final = byte;
      state_ = State::kGround;
      result = Result::kSequence;
      break;
    }
    if (byte < 0x20 || byte > 0x7E) {
      // Not part of any sequence: the sequence is abandoned.
      state_ = byte == 27 ? State::kEscape : State::kGround;
      if (byte != 27) result = Result::kByte;
      break;
    }
    if (byte <= 0x2F) seq_.intermediate = true;
    // ':' and intermediates are swallowed
  }
  if (n < AnsiSequence::kMaxParams) seq_.params[n] = p;
  if (result == Result::kSequence && n < AnsiSequence::kMaxParams && (inParam || n > 0)) ++n;
  seq_.count = n;
  inParam_ = inParam;
  return result;
}

}  // namespace platform
