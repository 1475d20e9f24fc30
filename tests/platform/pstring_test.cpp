// SPDX-License-Identifier: Apache-2.0
#include "platform/text/pstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

namespace {

using platform::PString;

TEST(PString, AssignmentCutsAtTheCapacity) {
  PString<5> text = std::string_view("abcdefgh");
  EXPECT_EQ(text.length, 5);
  EXPECT_EQ(text.View(), "abcde");
}

TEST(PString, ADamagedLengthIsClampedOnRead) {
  PString<5> text = std::string_view("abc");
  text.length = 200;  // as a record on disk may hold it
  EXPECT_EQ(text.Length(), 5);
  EXPECT_EQ(text.View(), std::string_view(text.chars, 5));
}

TEST(PString, AShorterTextKeepsTheBytesAfterIt) {
  PString<5> text = std::string_view("abcde");
  text = std::string_view("xy");
  EXPECT_EQ(text.View(), "xy");
  EXPECT_EQ(std::string_view(text.chars, 5), "xycde");
}

// A default-made view has no storage; the sanitizer build checks that
// assigning it reads nothing through its null pointer.
TEST(PString, AViewWithoutStorageMakesItEmpty) {
  PString<5> text = std::string_view("abc");
  text = std::string_view();
  EXPECT_TRUE(text.Empty());
  EXPECT_EQ(std::string_view(text.chars, 3), "abc");
}

}  // namespace
