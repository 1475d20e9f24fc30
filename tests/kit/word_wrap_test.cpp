// SPDX-License-Identifier: Apache-2.0
#include "kit/term/word_wrap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WordWrapTest, BreaksAfterTheLastBlankWithinTheWidth) {
  const struct {
    const char* line;  // one character past the width
    size_t width;
    const char* kept;
    const char* carried;
  } cases[] = {
      {"hello world", 10, "hello ", "world"},
      {"one two three", 12, "one two ", "three"},
      {"abcdefghijk", 10, "abcdefghijk", ""},   // no blank: the line stays whole
      {" bcdefghijk", 10, " bcdefghijk", ""},   // a blank in the first column does not count
      {"a cdefghijk", 10, "a ", "cdefghijk"},   // the second column does
      {"abcdefghi k", 10, "abcdefghi ", "k"},   // a blank in the last column carries the new one alone
      {"abcdefghij ", 10, "abcdefghij ", ""},   // the new character is the blank: past the width, no break
      {"ab  cd", 5, "ab  ", "cd"},              // the last of two blanks
      {"", 0, "", ""},
  };
  for (const auto& c : cases) {
    const kit::WordWrap wrap = kit::WrapWord(c.line, c.width);
    EXPECT_EQ(wrap.kept, c.kept) << '"' << c.line << '"';
    EXPECT_EQ(wrap.carried, c.carried) << '"' << c.line << '"';
    EXPECT_EQ(std::string(wrap.kept) + std::string(wrap.carried), c.line) << "nothing lost";
  }
}

}  // namespace
