// SPDX-License-Identifier: Apache-2.0
#include "wall/entry_date.h"

namespace wall {
namespace {

// One or two digits at `at`, past any blanks before them.
bool Number(std::string_view text, size_t& at, int& value) {
  while (at < text.size() && text[at] == ' ') ++at;
  // Two digits at most: of "1987" as a year only 19 is taken, and ParseEntryDate refuses the text
  // for what is left.
  const size_t start = at;
  value = 0;
  while (at < text.size() && at - start < 2 && text[at] >= '0' && text[at] <= '9') value = value * 10 + (text[at++] - '0');
  return at > start;
}

bool Slash(std::string_view text, size_t& at) {
  if (at >= text.size() || text[at] != '/') return false;
  ++at;
  return true;
}

}  // namespace

std::string EntryDateText(const platform::DosTime& day) {
  // 2005 leaves 5, written as "05"; month and day get no zero, as in 3/7/05.
  const int year = day.year % 100;
  return std::to_string(day.month) + "/" + std::to_string(day.day) + "/" + (year < 10 ? "0" : "") +
         std::to_string(year);
}

std::string TodaysEntryDate() { return EntryDateText(platform::SystemClock().Now()); }

// `day` is set only when the whole text is a date. Blanks may precede a number but not a slash or
// the end.
bool ParseEntryDate(std::string_view text, platform::DosTime& day) {
  platform::DosTime read;
  size_t at = 0;
  int year = 0;
  if (!Number(text, at, read.month) || !Slash(text, at) || !Number(text, at, read.day) || !Slash(text, at) ||
      !Number(text, at, year) || at != text.size())
    return false;
  if (read.month < 1 || read.month > 12 || read.day < 1 || read.day > 31) return false;
  // 80 to 99 are 1980 to 1999, and 0 to 79 are 2000 to 2079.
  read.year = year >= 80 ? 1900 + year : 2000 + year;
  day = read;
  return true;
}

}  // namespace wall
