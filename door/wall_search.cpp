// SPDX-License-Identifier: Apache-2.0
#include "door/wall_search.h"

#include "kit/term/console.h"
#include "kit/term/input.h"
#include "kit/term/text_routines.h"
#include "kit/term/watch.h"

namespace {

constexpr Colour kPrompt = kLightGrey;

}  // namespace

wall::SearchMode AskSearchMode(std::string& searchText) {
  ShowLine(kLightGreen, "Enter your preferred search mode:");
  ShowLine(kWhite, "---------------------------------");
  ShowText(kLightBlue, "(D)ate  ");
  ShowText(kLightBlue, "(A)uthor  ");
  ShowLine(kLightBlue, "(T)ext");
  NewLine();
  char key;
  do key = UpCase(GetKey());
  while (key != 'D' && key != 'A' && key != 'T');

  wall::SearchMode mode;
  uint8_t inputMode = 1;
  uint8_t maxLength;
  if (key == 'D') {
    ShowLine(kPrompt, "Enter the date you wish to search for: (MM/DD/YY)");
    mode = wall::SearchMode::kDate;
    inputMode = 0;
    maxLength = 8;
  } else if (key == 'A') {
    ShowLine(kPrompt, "Enter the name of the user whose entries you are looking for:");
    mode = wall::SearchMode::kAuthor;
    maxLength = 50;
  } else {
    ShowLine(kPrompt, "Enter the text you want to find in entries:");
    mode = wall::SearchMode::kText;
    maxLength = 30;
  }
  NewLine();
  searchText = InputLine(inputMode, maxLength);
  return mode;
}
