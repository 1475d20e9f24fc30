// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "kit/bbs/drop_conversions.h"
#include "kit/term/text_routines.h"
#include "platform/text/shown_text.h"

namespace {

struct NumberCase {
  const char* line;
  int32_t value;
  int errorPos;
  uint16_t security;  // held to 0-65535
  int16_t minutes;    // held to 0-32767
  bool known = true;  // a level line that is a number
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class NumberTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTable, ConvertsTheWholeLineOrGivesZeroAndWhereItFailed) {
  const NumberCase& c = GetParam();
  kit::DropNumber n = kit::ConvertNumber(c.line);
  EXPECT_EQ(n.value, c.value);
  EXPECT_EQ(n.errorPos, c.errorPos);
}

// A number outside its field's range takes the nearer end: -1 is no level
// 65535, 65636 no level 100, and 32768 minutes no negative time.
TEST_P(NumberTable, FieldsHoldTheNumberWithinTheirRange) {
  const NumberCase& c = GetParam();
  kit::DropLevel level = kit::SecurityNumber(c.line);
  EXPECT_EQ(level.level, c.security);
  EXPECT_EQ(level.known, c.known) << "a level that is no number gives no right";
  EXPECT_EQ(kit::MinutesNumber(c.line), c.minutes);
  EXPECT_EQ(kit::MinutesNumber(kit::ConvertNumber(c.line)), c.minutes);
}

INSTANTIATE_TEST_SUITE_P(Lines, NumberTable,
                         ::testing::Values(NumberCase{"45", 45, 0, 45, 45},                //
                                           NumberCase{"   45", 45, 0, 45, 45},             // leading blanks skipped
                                           NumberCase{"45 ", 0, 3, 0, 0, false},           // trailing blank fails
                                           NumberCase{"4 5", 0, 2, 0, 0, false},           //
                                           NumberCase{"", 0, 1, 0, 0, false},              //
                                           NumberCase{"   ", 0, 4, 0, 0, false},           //
                                           NumberCase{"GR", 0, 1, 0, 0, false},            //
                                           NumberCase{"-1", -1, 0, 0, 0},                  // no wrap to 65535
                                           NumberCase{"-5", -5, 0, 0, 0},                  //
                                           NumberCase{"+7", 7, 0, 7, 7},                   //
                                           NumberCase{"-", 0, 2, 0, 0, false},             //
                                           NumberCase{"$FF", 255, 0, 255, 255},            //
                                           NumberCase{"$ff", 255, 0, 255, 255},            //
                                           NumberCase{"$FG", 0, 3, 0, 0, false},           //
                                           NumberCase{"$FFFFFFFF", -1, 0, 0, 0},           //
                                           NumberCase{"32767", 32767, 0, 32767, 32767},    //
                                           NumberCase{"32768", 32768, 0, 32768, 32767},    // no wrap to -32768
                                           NumberCase{"65535", 65535, 0, 65535, 32767},    //
                                           NumberCase{"65536", 65536, 0, 65535, 32767},    // no wrap to 0
                                           NumberCase{"65636", 65636, 0, 65535, 32767},    // no wrap to 100
                                           NumberCase{"2147483647", 2147483647, 0, 65535, 32767},
                                           NumberCase{"-2147483648", INT32_MIN, 0, 0, 0},
                                           // Past 32 bits: no value of its own, but past
                                           // every field's range all the same.
                                           NumberCase{"2147483648", 0, 10, 65535, 32767},
                                           NumberCase{"4294967396", 0, 10, 65535, 32767},
                                           NumberCase{"99999999999", 0, 10, 65535, 32767},
                                           NumberCase{"-4294967396", 0, 11, 0, 0},
                                           NumberCase{"99999999999x", 0, 10, 0, 0, false},
                                           NumberCase{"$1FFFFFFFF", 0, 10, 0, 0, false}));

TEST(DropTextTest, FirstWordTrimAndCapitals) {
  EXPECT_EQ(kit::FirstWord("John Smith"), "John");
  EXPECT_EQ(kit::FirstWord("Cher"), "Cher");
  EXPECT_EQ(kit::FirstWord(" Leading"), " Leading");
  EXPECT_EQ(kit::FirstWord(""), "");
  EXPECT_EQ(kit::TrimBlanks("  COM1  "), "COM1");
  EXPECT_EQ(kit::TrimBlanks("\tTab "), "\tTab");  // only blanks are trimmed
  EXPECT_EQ(kit::TrimBlanks("   "), "");
  EXPECT_EQ(platform::UpperCased("My Board \x81"), "MY BOARD \x81");
}

}  // namespace
