#include "door/wall_search.h"

#include "door/utility.h"
#include "kit/term/console.h"
#include "kit/term/text_routines.h"
#include "kit/term/input.h"
#include "kit/term/watch.h"

namespace {

constexpr uint8_t kBlack = 0;
constexpr uint8_t kPrompt = 7;

bool TextInLines(const WallEntry& entry, std::string_view text) {
  if (text.empty()) return false;
  for (const auto& line : entry.Lines)
    if (!line.Empty() && UpperStr(line.View()).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

SearchMode AskSearchMode(std::string& searchText) {
  ShowLine(kBlack, 10, 0, "Enter your preferred search mode:");
  ShowLine(kBlack, 15, 0, "---------------------------------");
  ShowText(kBlack, 9, 0, "(D)ate  ");
  ShowText(kBlack, 9, 0, "(A)uthor  ");
  ShowLine(kBlack, 9, 0, "(T)ext");
  NewLine();
  char key;
  do key = UpCase(GetKey());
  while (key != 'D' && key != 'A' && key != 'T');

  SearchMode mode;
  uint8_t inputMode = 1;
  uint8_t maxLength;
  if (key == 'D') {
    ShowLine(kBlack, kPrompt, 0, "Enter the date you wish to search for: (MM/DD/YY)");
    mode = SearchMode::kDate;
    inputMode = 0;
    maxLength = 8;
  } else if (key == 'A') {
    ShowLine(kBlack, kPrompt, 0, "Enter the name of the user whose entries you are looking for:");
    mode = SearchMode::kAuthor;
    maxLength = 50;
  } else {
    ShowLine(kBlack, kPrompt, 0, "Enter the text you want to find in entries:");
    mode = SearchMode::kText;
    maxLength = 30;
  }
  NewLine();
  searchText = InputLine(inputMode, maxLength);
  return mode;
}

bool EntryFits(const WallEntry& entry, SearchMode mode, std::string_view searchText) {
  switch (mode) {
    case SearchMode::kDate:
      // No conversion: "03/07/94" does not find the 3/7/94 that is stored.
      return entry.Date == searchText;
    case SearchMode::kAuthor:
      return UpperStr(entry.Author.View()) == UpperStr(searchText);
    case SearchMode::kText:
      return TextInLines(entry, searchText);
  }
  return false;
}

bool EntryMatches(const WallEntry& entry, SearchMode mode, std::string_view searchText) {
  NewLine();
  return EntryFits(entry, mode, searchText);
}
