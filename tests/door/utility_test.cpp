// SPDX-License-Identifier: Apache-2.0
#include "door/utility.h"

#include <gtest/gtest.h>

#include "support/fake_world.h"

class UtilityTest : public FakeWorld {};

TEST_F(UtilityTest, DateStampHasNoLeadingZerosAndATwoDigitYear) {
  struct Case {
    int year, month, day;
    const char* stamp;
  } cases[] = {{1994, 3, 7, "3/7/94"}, {1993, 12, 31, "12/31/93"}, {2000, 1, 5, "1/5/00"}, {2026, 12, 22, "12/22/26"}};
  for (const Case& c : cases) {
    clock.Set(c.year, c.month, c.day, 12, 0, 0);
    EXPECT_EQ(DateStamp('/'), c.stamp);
  }
  EXPECT_EQ(DateStamp('-'), "12-22-26");
}
