// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/clock/clock.h"
#include "platform/fakes/fake_clock.h"

using platform::DosTime;
using platform::FakeClock;

namespace {

std::string Text(const DosTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.hundredths);
  return text;
}

// What the clock probe prints when run under faketime with `faketimeArgs`,
// in a zone away from UTC so that the local time of day is what is seen.
// (A sanitizer build must accept the preloaded faketime library.)
std::string ProbeUnderFaketime(const std::string& faketimeArgs, const std::string& probeArgs = "") {
  const std::string command = "TZ=EST5 ASAN_OPTIONS=verify_asan_link_order=0 faketime " + faketimeArgs + " " SCRAWL_BUILD_DIR "/tests/clock_probe " +
                              probeArgs + " 2>&1";
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return "cannot run: " + command;
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
  int status = pclose(out);
  if (status != 0) text += "exit status " + std::to_string(status);
  return text;
}

}  // namespace

TEST(FakeClockTest, StandsStillAndMovesOnlyByWhatPasses) {
  FakeClock clock;
  clock.Set(1994, 3, 7, 10, 30, 15);
  EXPECT_EQ(Text(clock.Now()), "1994-03-07 10:30:15.00");
  EXPECT_EQ(Text(clock.Now()), "1994-03-07 10:30:15.00");
  EXPECT_EQ(clock.MsToNextSecond(), 1000u);

  clock.Advance(1250);
  EXPECT_EQ(Text(clock.Now()), "1994-03-07 10:30:16.25");
  EXPECT_EQ(clock.MsToNextSecond(), 750u);
  EXPECT_EQ(clock.Elapsed(), 1250u);

  clock.Delay(500);
  clock.Delay(0);
  EXPECT_EQ((clock.delays), (std::vector<unsigned>{500, 0}));
  EXPECT_EQ(Text(clock.Now()), "1994-03-07 10:30:16.75");

  // A wait always lets some time pass, so that a loop over it ends.
  clock.WaitForInput(0);
  clock.WaitForInput(1000);
  EXPECT_EQ(clock.waits, 2u);
  EXPECT_EQ(clock.Elapsed(), 1250u + 500u + 1u + 1000u);

  clock.Set(1995, 1, 1, 0, 0, 0);
  EXPECT_EQ(clock.Elapsed(), 0u);
}

TEST(FakeClockTest, RollsOverMidnightMonthsAndLeapDays) {
  struct Case {
    int year, month, day, hour, minute, second;
    uint64_t advanceMs;
    const char* after;
  } cases[] = {
      {1994, 3, 7, 23, 59, 59, 1000, "1994-03-08 00:00:00.00"},
      {1996, 2, 28, 23, 59, 59, 1000, "1996-02-29 00:00:00.00"},
      {1995, 2, 28, 23, 59, 59, 1000, "1995-03-01 00:00:00.00"},
      {2000, 2, 28, 12, 0, 0, 86400000, "2000-02-29 12:00:00.00"},
      {1999, 12, 31, 23, 59, 0, 60990, "2000-01-01 00:00:00.99"},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    clock.Set(c.year, c.month, c.day, c.hour, c.minute, c.second);
    clock.Advance(c.advanceMs);
    EXPECT_EQ(Text(clock.Now()), c.after);
  }
}

TEST(FakeClockTest, InstallingReplacesTheSystemClockUntilRemoved) {
  FakeClock clock;
  clock.Set(1994, 3, 7, 10, 30, 15);
  platform::InstallClock(&clock);
  EXPECT_EQ(&platform::SystemClock(), &clock);
  platform::InstallClock(nullptr);
  EXPECT_NE(&platform::SystemClock(), &clock);
}

TEST(RealClockTest, FollowsTheProcessClockThatFaketimeSets) {
  EXPECT_EQ(ProbeUnderFaketime("-f '2001-02-03 04:05:06'"), "2001-02-03 04:05:06.00 1000\n");
  EXPECT_EQ(ProbeUnderFaketime("-f '2000-02-29 23:59:59'"), "2000-02-29 23:59:59.00 1000\n");
}

TEST(RealClockTest, RunsAsFastAsFaketimeMakesIt) {
  // Three seconds at ten times the speed: the midnight is crossed. Only the
  // lower bound is checked, a slow machine may add time.
  const std::string out = ProbeUnderFaketime("-f '@2000-02-28 23:59:58 x10'", "3000");
  const size_t end = out.find('\n');
  ASSERT_NE(end, std::string::npos) << out;
  ASSERT_NE(out.find('\n', end + 1), std::string::npos) << out;
  EXPECT_GE(out.substr(0, 19), "2000-02-28 23:59:58") << out;
  EXPECT_GE(out.substr(end + 1, 19), "2000-02-29 00:00:01") << out;
}
