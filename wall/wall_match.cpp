// SPDX-License-Identifier: Apache-2.0
#include "wall/wall_match.h"

#include <cstring>
#include <string>

#include "platform/shown_text.h"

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

}  // namespace

bool EntryFits(const WallEntry& entry, SearchMode mode, std::string_view searchText) {
  switch (mode) {
    case SearchMode::kDate:
      // No conversion: "03/07/94" does not find the 3/7/94 that is stored.
      return entry.Date == searchText;
    case SearchMode::kAuthor:
      return platform::UpperCased(entry.Author.View()) == platform::UpperCased(searchText);
    case SearchMode::kText:
      return TextInLines(entry, searchText);
  }
  return false;
}
