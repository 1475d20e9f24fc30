// SPDX-License-Identifier: Apache-2.0
#include "wall/wall_match.h"

#include <cstring>
#include <string>

#include "platform/text/shown_text.h"

namespace wall {

namespace {

// A search looks at every line of every entry: each is raised in a buffer
// of its own, a whole number of machine words, with nothing allocated.
bool TextInLines(const WallEntry& entry, std::string_view text) {
  if (text.empty()) return false;
  for (const auto& line : entry.Lines) {
    if (line.Length() < text.size()) continue;
    char upper[80] = {};
    static_assert(sizeof upper >= sizeof line.chars && sizeof upper % 16 == 0);
    std::memcpy(upper, line.chars, sizeof line.chars);
    for (char& c : upper) c = static_cast<char>(c - (c >= 'a' && c <= 'z' ? 'a' - 'A' : 0));
    if (std::string_view(upper, line.Length()).find(text) != std::string_view::npos) return true;
  }
  return false;
}

// A date as the prompt asks for it and as entries store it: month/day/year,
// the month and day with or without a leading zero, the year in two digits.
struct CalendarDay {
  int month = 0, day = 0, year = 0;
  bool operator==(const CalendarDay&) const = default;
};

// Reads `least` to `most` digits up to `end` (or the text's end when 0).
// The search is stricter than ParseEntryDate: no blank before a number,
// and the year in two digits.
bool DatePart(std::string_view& text, size_t least, size_t most, char end, int& value) {
  size_t n = 0;
  value = 0;
  while (n < text.size() && n < most && text[n] >= '0' && text[n] <= '9') value = value * 10 + (text[n++] - '0');
  if (n < least) return false;
  text.remove_prefix(n);
  if (end == 0) return text.empty();
  if (text.empty() || text.front() != end) return false;
  text.remove_prefix(1);
  return true;
}

bool ReadDay(std::string_view text, CalendarDay& day) {
  return DatePart(text, 1, 2, '/', day.month) && DatePart(text, 1, 2, '/', day.day) &&
         DatePart(text, 2, 2, 0, day.year) && day.month >= 1 && day.month <= 12 && day.day >= 1 && day.day <= 31;
}

// The same day, whether the caller typed "01/04/27" or "1/4/27"; a text
// that is no date finds only a stored date of exactly those characters.
bool SameDay(std::string_view stored, std::string_view searched) {
  if (stored == searched) return true;
  CalendarDay a, b;
  return ReadDay(stored, a) && ReadDay(searched, b) && a == b;
}

}  // namespace

bool EntryFits(const WallEntry& entry, SearchMode mode, std::string_view searchText) {
  switch (mode) {
    case SearchMode::kDate:
      return SameDay(entry.Date.View(), searchText);
    case SearchMode::kAuthor:
      return platform::SameIgnoringCase(entry.Author.View(), searchText);
    case SearchMode::kText:
      return TextInLines(entry, searchText);
  }
  return false;
}

}  // namespace wall
