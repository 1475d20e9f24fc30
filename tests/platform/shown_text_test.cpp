// SPDX-License-Identifier: Apache-2.0
#include "platform/text/shown_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ShownText, NamesCompareIgnoringTheCaseOfAToZOnly) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"MaxEntries", "maxentries", true},
      {"DOOR.SYS", "door.sys", true},
      {"", "", true},
      {"Max", "MaxEntries", false},
      // Folding bit 5 is no case: these bytes are other characters.
      {"[", "{", false},
      {"_", "\x7f", false},
      {"@", "`", false},
      {"1", "\x11", false},
      {"\x80", "\xA0", false},  // Ç and á in code page 437
  };
  for (const auto& c : cases) EXPECT_EQ(platform::SameIgnoringCase(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(ShownText, DigitsOfTheirBaseOnly) {
  const struct {
    char c;
    int base, value;
  } cases[] = {
      {'0', 10, 0}, {'9', 10, 9},  {'a', 10, -1}, {'A', 10, -1}, {'a', 16, 10}, {'F', 16, 15},
      {'f', 16, 15}, {'g', 16, -1}, {'G', 16, -1}, {'/', 10, -1}, {':', 16, -1}, {'@', 16, -1}, {'`', 16, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::DigitValue(c.c, c.base), c.value) << c.c << " in base " << c.base;
}

}  // namespace
