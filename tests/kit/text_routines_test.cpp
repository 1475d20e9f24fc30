// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>

#include "kit/term/text_routines.h"
#include "platform/shown_text.h"

TEST(VisibleTextTest, ControlCharactersBecomeAStandInOfTheSameLength) {
  std::string text = "a\x07" "b\x1B[2Jc\x7F\x9B\xFF\n\r\t\x1D\x1F";
  EXPECT_EQ(VisibleText(text), std::string("a?b?[2Jc?\x9B\xFF?????"));
}

TEST(VisibleTextTest, PrintableAndHighCharactersAreKept) {
  std::string all;
  for (int c = 32; c < 256; ++c)
    if (c != 127) all += static_cast<char>(c);
  EXPECT_EQ(VisibleText(all), all);
}

TEST(UpperCasedTest, RaisesOnlyAsciiLetters) {
  EXPECT_EQ(UpperCased("abc xyz"), "ABC XYZ");
  EXPECT_EQ(UpperCased("09 !?-~{}"), "09 !?-~{}");
  EXPECT_EQ(UpperCased("\x81\x82\xE1z"), "\x81\x82\xE1Z");
}

TEST(EqualsIgnoringCaseTest, OnlyAsciiLettersOfEitherCaseAreAlike) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"SysopName", "SYSOPNAME", true},
      {"tcp", "TcP", true},
      {"", "", true},
      {"ON", "ONE", false},
      // One bit apart, as letters of two cases are, but no letters.
      {"[", "{", false},
      {"_", "\x7F", false},
      {"@", "`", false},
      {"\xC1", "\xE1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::EqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(platform::EqualsIgnoringCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}
