// SPDX-License-Identifier: Apache-2.0
// The conversions drop-file lines go through on their way into the caller
// record: numbers as the BBS wrote them, the port's name, trimming, first
// words.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/base/caller.h"

namespace kit {

struct DropNumber {
  int32_t value = 0;  // 0 when the line is not a number
  int errorPos = 0;   // 1-based position where the conversion failed; 0 on success
  // A decimal whole number too large for 32 bits, of this sign (value 0 and
  // errorPos where it outgrew them, as for any failure); 0 for every other line.
  int past32Bits = 0;
};

// Leading blanks, then an optional sign and decimal digits, or "$" and
// hexadecimal digits, filling the rest of the line; worked out in 32 bits.
DropNumber ConvertNumber(std::string_view line);

// The numbers of the caller record, held to their fields' ranges: a value
// outside, one past 32 bits included, is taken as the nearer end, so that a
// BBS's -1 or 65636 never wraps round into another level, nor 32768 minutes
// into a negative time.
struct DropLevel {
  uint16_t level = 0;  // 0-65535
  bool known = false;  // false when the line is no number: no right follows from it
};
DropLevel SecurityNumber(std::string_view line);
// 0-32767; 0 (no time) when the line is no number.
int16_t MinutesNumber(const DropNumber& number);
int16_t MinutesNumber(std::string_view line);

// The first of "COM0" to "COM4", each followed by `suffix`, found anywhere
// in the line: COM0 is local, the others name the port. None found leaves
// LocalMode and ComPort as they were.
void FindPortName(CallerRecord& caller, std::string_view line, std::string_view suffix);
// SecurityLevel and SecurityKnown from a drop file's level line.
void TakeSecurityLevel(CallerRecord& caller, std::string_view line);

// Blanks (character 32 only) removed at both ends.
std::string_view TrimBlanks(std::string_view text);
// The text before the first blank; the whole text when it has none or
// begins with one.
std::string_view FirstWord(std::string_view text);

}  // namespace kit
