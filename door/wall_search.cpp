// SPDX-License-Identifier: Apache-2.0
#include "door/wall_search.h"

#include "kit/term/console.h"
#include "kit/term/input.h"
#include "kit/term/text_routines.h"
#include "kit/term/watch.h"
#include "platform/text/shown_text.h"

namespace door {

namespace {

constexpr platform::Colour kPrompt = platform::kLightGrey;

}  // namespace

wall::SearchMode AskSearchMode(std::string& searchText) {
  kit::ShowLine(platform::kLightGreen, "Enter your preferred search mode:");
  kit::ShowLine(platform::kWhite, "---------------------------------");
  kit::ShowText(platform::kLightBlue, "(D)ate  ");
  kit::ShowText(platform::kLightBlue, "(A)uthor  ");
  kit::ShowLine(platform::kLightBlue, "(T)ext");
  kit::NewLine();
  char key;
  do key = platform::UpCase(kit::GetKey());
  while (key != 'D' && key != 'A' && key != 'T');

  wall::SearchMode mode;
  uint8_t inputMode = 1;
  uint8_t maxLength;
  if (key == 'D') {
    kit::ShowLine(kPrompt, "Enter the date you wish to search for: (MM/DD/YY)");
    mode = wall::SearchMode::kDate;
    inputMode = 0;
    maxLength = 8;
  } else if (key == 'A') {
    kit::ShowLine(kPrompt, "Enter the name of the user whose entries you are looking for:");
    mode = wall::SearchMode::kAuthor;
    maxLength = 50;
  } else {
    kit::ShowLine(kPrompt, "Enter the text you want to find in entries:");
    mode = wall::SearchMode::kText;
    maxLength = 30;
  }
  kit::NewLine();
  searchText = kit::InputLine(inputMode, maxLength);
  return mode;
}

}  // namespace door
