// SPDX-License-Identifier: Apache-2.0
#include "kit/term/chat_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the screen line shows after typing `keys` on a line of `width`:
// the lines it filled, each ended by "|".
std::string Typed(const std::string& keys, int width) {
  kit::ChatLine line;
  line.width = width;
  std::string screen;
  for (char key : keys) {
    kit::ChatStep step = kit::TypeIntoChat(line, static_cast<uint8_t>(key));
    screen.resize(screen.size() - static_cast<size_t>(step.erase));
    if (step.newLine) screen += "|";
    screen.append(step.show, static_cast<size_t>(step.showLength));
  }
  EXPECT_EQ(std::string(line.text, static_cast<size_t>(line.length)),
            screen.substr(screen.rfind('|') == std::string::npos ? 0 : screen.rfind('|') + 1))
      << keys;
  return screen;
}

TEST(ChatLine, WrapsTheUnfinishedWordErasesAndEndsLines) {
  const struct {
    const char* keys;
    int width;
    const char* shown;
  } cases[] = {
      {"hello", 10, "hello"},
      {"hello world", 10, "hello |world"},       // the word goes along
      {"hello worlds!", 10, "hello |worlds!"},
      {"abcdefghijkl", 10, "abcdefghij|kl"},     // one word longer than the line
      {"hello you next", 9, "hello you|next"},  // a space at the end ends the line
      {"ab\bc", 10, "ac"},
      {"a\b\b\bb", 10, "b"},                     // nothing left to erase
      {"ab\x7f", 10, "a"},
      {"one\rtwo", 10, "one|two"},
      {"a\x01\x1b\nb", 10, "ab"},                // other control codes do nothing
  };
  for (const auto& c : cases) EXPECT_EQ(Typed(c.keys, c.width), c.shown) << c.keys;
}

}  // namespace
