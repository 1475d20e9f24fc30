// SPDX-License-Identifier: Apache-2.0
#include "kit/bbs/drop_conversions.h"

#include <algorithm>

#include "platform/text/shown_text.h"

namespace kit {

namespace {

DropNumber Failed(size_t index) { return DropNumber{0, static_cast<int>(index) + 1, 0}; }

// A number that outgrew 32 bits at `index`: still a number for the fields
// when it is decimal and its digits fill the line.
DropNumber PastLimit(std::string_view line, size_t index, int base, bool negative) {
  DropNumber failed = Failed(index);
  if (base != 10) return failed;
  for (size_t k = index + 1; k < line.size(); ++k)
    if (platform::DigitValue(line[k], base) < 0) return failed;
  failed.past32Bits = negative ? -1 : 1;
  return failed;
}

// The number as a field sees it: past 32 bits is past every field's range.
int64_t FieldValue(const DropNumber& number) {
  if (number.past32Bits != 0) return number.past32Bits * (int64_t{1} << 32);
  return number.value;
}

}  // namespace

DropNumber ConvertNumber(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  int base = 10;
  if (i < line.size() && line[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= line.size()) return Failed(i);  // no digits at all

  // Decimal must stay within a signed 32-bit value; hexadecimal may use all
  // 32 bits ($FFFFFFFF is -1).
  const uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
  uint64_t magnitude = 0;
  for (; i < line.size(); ++i) {
    int digit = platform::DigitValue(line[i], base);
    if (digit < 0) return Failed(i);
    magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    if (magnitude > limit) return PastLimit(line, i, base, negative);
  }
  uint32_t bits = static_cast<uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  return DropNumber{static_cast<int32_t>(bits), 0, 0};
}

DropLevel SecurityNumber(std::string_view line) {
  DropNumber number = ConvertNumber(line);
  return DropLevel{static_cast<uint16_t>(std::clamp<int64_t>(FieldValue(number), 0, UINT16_MAX)),
                   number.errorPos == 0 || number.past32Bits != 0};
}

int16_t MinutesNumber(const DropNumber& number) {
  return static_cast<int16_t>(std::clamp<int64_t>(FieldValue(number), 0, INT16_MAX));
}

int16_t MinutesNumber(std::string_view line) { return MinutesNumber(ConvertNumber(line)); }

void FindPortName(CallerRecord& caller, std::string_view line, std::string_view suffix) {
  std::string port = "COM0";
  port += suffix;
  for (char n = '0'; n <= '4'; ++n) {
    port[3] = n;
    if (line.find(port) == std::string_view::npos) continue;
    caller.LocalMode = n == '0';
    if (n != '0') caller.ComPort = static_cast<uint8_t>(n - '1');
    return;
  }
}

void TakeSecurityLevel(CallerRecord& caller, std::string_view line) {
  DropLevel level = SecurityNumber(line);
  caller.SecurityLevel = level.level;
  caller.SecurityKnown = level.known;
}

std::string_view TrimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string_view FirstWord(std::string_view text) {
  size_t blank = text.find(' ');
  if (blank == std::string_view::npos || blank == 0) return text;
  return text.substr(0, blank);
}

}  // namespace kit
