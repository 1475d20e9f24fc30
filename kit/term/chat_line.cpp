// SPDX-License-Identifier: Apache-2.0
#include "kit/term/chat_line.h"

namespace kit {

namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kDelete = 127;
constexpr uint8_t kEnter = 13;

void Add(ChatLine& line, ChatStep& step, char ch) {
  line.text[line.length++] = ch;
  step.show[step.showLength++] = ch;
}

}  // namespace

ChatStep TypeIntoChat(ChatLine& line, uint8_t ch) {
  ChatStep step;
  if (ch == kBackspace || ch == kDelete) {
    if (line.length > 0) {
      --line.length;
      step.erase = 1;
    }
    return step;
  }
  if (ch == kEnter) {
    line.length = 0;
    step.newLine = true;
    return step;
  }
  if (ch < 32) return step;
  if (line.length < line.width) {
    Add(line, step, static_cast<char>(ch));
    return step;
  }
  // Full: a space ends the line; anything else takes the unfinished word
  // along, unless the word is the whole line.
  step.newLine = true;
  if (ch == ' ') {
    line.length = 0;
    return step;
  }
  int start = line.length;
  while (start > 0 && line.text[start - 1] != ' ') --start;
  const int carried = start > 0 ? line.length - start : 0;
  step.erase = carried;
  char word[ChatLine::kMaxWidth];
  for (int i = 0; i < carried; ++i) word[i] = line.text[start + i];
  line.length = 0;
  for (int i = 0; i < carried; ++i) Add(line, step, word[i]);
  Add(line, step, static_cast<char>(ch));
  return step;
}

}  // namespace kit
