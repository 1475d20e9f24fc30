// SPDX-License-Identifier: Apache-2.0
#include "wall/entry_date.h"

#include <gtest/gtest.h>

#include "support/fake_world.h"

namespace {

// Checks the wall's dates in both directions: the text for today, taken from the clock each case
// sets, and stored text parsed to a day and written again. The second table shows that a leading
// zero is read but not written back.
class EntryDateTest : public FakeWorld {};

TEST_F(EntryDateTest, TodayHasNoLeadingZerosAndATwoDigitYear) {
  struct Case {
    int year, month, day;
    const char* stamp;
  } cases[] = {{1994, 3, 7, "3/7/94"}, {1993, 12, 31, "12/31/93"}, {2000, 1, 5, "1/5/00"}, {2026, 12, 22, "12/22/26"}};
  for (const Case& c : cases) {
    clock.Set(c.year, c.month, c.day, 12, 0, 0);
    EXPECT_EQ(wall::TodaysEntryDate(), c.stamp);
  }
}

// The two-digit year turns between 79 and 80: "12/31/79" reads as 2079, "2/5/80" as 1980.
TEST(EntryDateRead, ReadsWhatTheDoorWritesAndNothingElse) {
  struct Case {
    const char* text;
    int year, month, day;  // year 0: not a date
    const char* written;   // the day written again
  } cases[] = {
      {"1/1/05", 2005, 1, 1, "1/1/05"},     {"12/31/79", 2079, 12, 31, "12/31/79"},
      {"2/5/80", 1980, 2, 5, "2/5/80"},     {"03/07/94", 1994, 3, 7, "3/7/94"},
      {"13/1/05", 0, 0, 0, ""},             {"0/1/05", 0, 0, 0, ""},
      {"1/32/05", 0, 0, 0, ""},             {"1/1/05x", 0, 0, 0, ""},
      {"1/1/2005", 0, 0, 0, ""},            {"1-1-05", 0, 0, 0, ""},
      {"", 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    platform::DosTime day;
    ASSERT_EQ(wall::ParseEntryDate(c.text, day), c.year != 0) << c.text;
    // A refused text gives no day to compare.
    if (c.year == 0) continue;
    EXPECT_EQ(day.year, c.year) << c.text;
    EXPECT_EQ(day.month, c.month) << c.text;
    EXPECT_EQ(day.day, c.day) << c.text;
    EXPECT_EQ(wall::EntryDateText(day), c.written) << c.text;
  }
}

}  // namespace
