#include "door/wall_search.h"

#include "kit/term/console.h"
#include "kit/term/input.h"
#include "kit/term/text_routines.h"
#include "kit/term/watch.h"

namespace {

constexpr uint8_t kBlack = 0;
constexpr uint8_t kPrompt = 7;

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

bool EntryMatches(const WallEntry& entry, SearchMode mode, std::string_view searchText) {
  NewLine();
  return EntryFits(entry, mode, searchText);
}
