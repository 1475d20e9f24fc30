// The conversions drop-file lines go through on their way into CallerInfo:
// numbers as the BBS wrote them, trimming, first words, capitals.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct DropNumber {
  int32_t value = 0;  // 0 when the line is not a number
  int errorPos = 0;   // 1-based position where the conversion failed; 0 on success
};

// Leading blanks, then an optional sign and decimal digits, or "$" and
// hexadecimal digits, filling the rest of the line; worked out in 32 bits.
DropNumber ConvertNumber(std::string_view line);
// The low 16 bits of a line's number, as a 16-bit field takes them.
uint16_t NumberLow16(std::string_view line);

// Blanks (character 32 only) removed at both ends.
std::string_view TrimBlanks(std::string_view text);
// The text before the first blank; the whole text when it has none or
// begins with one.
std::string_view FirstWord(std::string_view text);
