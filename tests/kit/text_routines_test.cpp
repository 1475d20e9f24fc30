// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>

#include "kit/term/text_routines.h"
#include "platform/text/shown_text.h"

TEST(VisibleTextTest, ControlCharactersBecomeAStandInOfTheSameLength) {
  std::string text = "a\x07" "b\x1B[2Jc\x7F\x9B\xFF\n\r\t\x1D\x1F";
  EXPECT_EQ(platform::VisibleText(text), std::string("a?b?[2Jc?\x9B\xFF?????"));
}

TEST(VisibleTextTest, PrintableAndHighCharactersAreKept) {
  std::string all;
  for (int c = 32; c < 256; ++c)
    if (c != 127) all += static_cast<char>(c);
  EXPECT_EQ(platform::VisibleText(all), all);
}

TEST(UpperCasedTest, RaisesOnlyAsciiLetters) {
  EXPECT_EQ(platform::UpperCased("abc xyz"), "ABC XYZ");
  EXPECT_EQ(platform::UpperCased("09 !?-~{}"), "09 !?-~{}");
  EXPECT_EQ(platform::UpperCased("\x81\x82\xE1z"), "\x81\x82\xE1Z");
}
