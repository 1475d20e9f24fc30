#include "wall/wall_match.h"

#include <string>

#include "platform/shown_text.h"

namespace {

bool TextInLines(const WallEntry& entry, std::string_view text) {
  if (text.empty()) return false;
  for (const auto& line : entry.Lines)
    if (!line.Empty() && platform::UpperCased(line.View()).find(text) != std::string::npos) return true;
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
