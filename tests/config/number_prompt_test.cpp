// SPDX-License-Identifier: Apache-2.0
#include "config/number_prompt.h"

#include <gtest/gtest.h>

#include "platform/speaker.h"
#include "config/window/text_window.h"
#include "support/fake_world.h"

namespace {

TEST(ParseWholeNumber, FirstWordOfTheLine) {
  struct Case {
    const char* line;
    bool valid;
    int32_t value;
  } cases[] = {
      {"250", true, 250},
      {" 250 xyz", true, 250},
      {"\t 7\t8", true, 7},
      {"-5", true, -5},
      {"+12", true, 12},
      {"007", true, 7},
      {"$FF", true, 255},
      {"$ff", true, 255},
      {"-$10", true, -16},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"$7FFFFFFF", true, INT32_MAX},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"$80000000", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"+-1", false, 0},
      {"250xyz", false, 0},
      {"xyz 250", false, 0},
      {"12.5", false, 0},
      {"$G", false, 0},
      {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    int32_t value = 12345;
    EXPECT_EQ(editor::ParseWholeNumber(c.line, value), c.valid) << '"' << c.line << '"';
    EXPECT_EQ(value, c.valid ? c.value : 12345) << '"' << c.line << '"';
  }
}

class NumberPromptTest : public FakeWorld {
 protected:
  void SetUp() override {
    FakeWorld::SetUp();
    window::StartTextWindows();
  }
};

TEST_F(NumberPromptTest, BlankLinesGoOnReadingOnTheNextRow) {
  keys.Type("\r  \r 42 and more\r");
  EXPECT_EQ(editor::ReadWholeNumber(" -> ", -32768, 32767), 42);
  EXPECT_EQ(Row(1), " ->");
  EXPECT_EQ(Row(2), "");
  EXPECT_EQ(Row(3), " 42 and more");
  EXPECT_EQ(Row(4), "");
}

TEST_F(NumberPromptTest, BadRepliesBeepAndAskAgain) {
  const unsigned tones = platform::ToneCount();
  keys.Type("abc\r256\r-1\r255\r");
  EXPECT_EQ(editor::ReadWholeNumber("> ", 0, 255), 255);
  EXPECT_EQ(platform::ToneCount() - tones, 3u);
  EXPECT_EQ(Row(1), "> abc");
  EXPECT_EQ(Row(2), "> 256");
  EXPECT_EQ(Row(3), "> -1");
  EXPECT_EQ(Row(4), "> 255");
}

}  // namespace
