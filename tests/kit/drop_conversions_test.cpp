#include <gtest/gtest.h>

#include "kit/bbs/drop_conversions.h"
#include "kit/term/text_routines.h"

namespace {

struct NumberCase {
  const char* line;
  int32_t value;
  int errorPos;
  uint16_t low16;
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class NumberTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTable, ConvertsTheWholeLineOrGivesZeroAndWhereItFailed) {
  const NumberCase& c = GetParam();
  DropNumber n = ConvertNumber(c.line);
  EXPECT_EQ(n.value, c.value);
  EXPECT_EQ(n.errorPos, c.errorPos);
  EXPECT_EQ(NumberLow16(c.line), c.low16);
}

INSTANTIATE_TEST_SUITE_P(Lines, NumberTable,
                         ::testing::Values(NumberCase{"45", 45, 0, 45},            //
                                           NumberCase{"   45", 45, 0, 45},         // leading blanks skipped
                                           NumberCase{"45 ", 0, 3, 0},             // trailing blank fails
                                           NumberCase{"4 5", 0, 2, 0},             //
                                           NumberCase{"", 0, 1, 0},                //
                                           NumberCase{"   ", 0, 4, 0},             //
                                           NumberCase{"GR", 0, 1, 0},              //
                                           NumberCase{"-5", -5, 0, 65531},         //
                                           NumberCase{"+7", 7, 0, 7},              //
                                           NumberCase{"-", 0, 2, 0},               //
                                           NumberCase{"$FF", 255, 0, 255},         //
                                           NumberCase{"$ff", 255, 0, 255},         //
                                           NumberCase{"$FG", 0, 3, 0},             //
                                           NumberCase{"$FFFFFFFF", -1, 0, 65535},  //
                                           NumberCase{"65535", 65535, 0, 65535},   //
                                           NumberCase{"65537", 65537, 0, 1},       // a 16-bit field keeps the low bits
                                           NumberCase{"2147483647", 2147483647, 0, 65535},
                                           NumberCase{"-2147483648", INT32_MIN, 0, 0},
                                           NumberCase{"2147483648", 0, 10, 0},     // past 32 bits
                                           NumberCase{"99999999999", 0, 10, 0}));

TEST(DropTextTest, FirstWordTrimAndCapitals) {
  EXPECT_EQ(FirstWord("John Smith"), "John");
  EXPECT_EQ(FirstWord("Cher"), "Cher");
  EXPECT_EQ(FirstWord(" Leading"), " Leading");
  EXPECT_EQ(FirstWord(""), "");
  EXPECT_EQ(TrimBlanks("  COM1  "), "COM1");
  EXPECT_EQ(TrimBlanks("\tTab "), "\tTab");  // only blanks are trimmed
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(UpperCased("My Board \x81"), "MY BOARD \x81");
}

}  // namespace
