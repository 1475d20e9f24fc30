// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>

#include "kit/base/caller.h"
#include "kit/term/comm.h"
#include "kit/term/console.h"
#include "kit/term/status.h"
#include "kit/term/watch.h"
#include "platform/keyboard/keyboard.h"
#include "support/kit_world.h"

namespace key = platform::key;
using platform::Screen;

// The clock stands at 10:30:15: the minute changes 45 s, 105 s, 165 s,
// 225 s and 285 s into a wait.
class WatchTest : public KitWorld {
 protected:
  static bool GreyAndEmpty(int row) {
    for (int c = 1; c <= 80; ++c)
      if (Screen().At(c, row).ch != ' ' || Screen().At(c, row).attr != 0x70) return false;
    return true;
  }
};

TEST_F(WatchTest, OneMinuteLeftEndsAtTheFirstCheckTimeWith2) {
  kit::CallerInfo.TimeLeft = 1;
  EXPECT_HALT(kit::CheckTime(), 2);
  EXPECT_EQ(kit::CallerInfo.TimeLeft, 0);
}

TEST_F(WatchTest, TimeIsChargedPerObservedMinuteChange) {
  kit::CallerInfo.TimeLeft = 30;
  kit::CheckTime();  // the first one charges a minute
  EXPECT_EQ(kit::CallerInfo.TimeLeft, 29);
  clock.Advance(40000);  // 10:30:55
  kit::CheckTime();
  EXPECT_EQ(kit::CallerInfo.TimeLeft, 29);
  clock.Advance(5000);  // 10:31:00
  kit::CheckTime();
  EXPECT_EQ(kit::CallerInfo.TimeLeft, 28);
  clock.Advance(3 * 60000);  // a jump of three minutes costs one
  kit::CheckTime();
  EXPECT_EQ(kit::CallerInfo.TimeLeft, 27);
}

TEST_F(WatchTest, TheTimeLimitRedrawsTheStatusLineBeforeEnding) {
  kit::Console.statusOn = true;
  kit::StatusLine.top[1] = "~R";
  kit::CallerInfo.TimeLeft = 1;
  EXPECT_HALT(kit::CheckTime(), 2);
  EXPECT_EQ(Text(2, 24, 8), "0 Min   ");
}

TEST_F(WatchTest, SilenceRingsOnceAtTheFourthMinuteChange) {
  RemoteCaller(false);
  keys.Type("k", 250000);  // between the fourth and fifth change
  EXPECT_EQ(kit::GetKey(), 'k');
  EXPECT_EQ(line.sent, "\a");
}

TEST_F(WatchTest, SilenceEndsAtTheFifthMinuteChangeWithThreeBellsAndASecond) {
  RemoteCaller(false);
  EXPECT_HALT(kit::GetKey(), 3);
  EXPECT_EQ(line.sent, "\a\a\a\a");
  ASSERT_FALSE(clock.delays.empty());
  EXPECT_EQ(clock.delays.back(), 1000u);
  EXPECT_EQ(clock.Elapsed(), 286000u);  // 10:35:00 and the second's delay
  EXPECT_EQ(kit::CallerInfo.TimeLeft, 54);   // six minute changes
}

TEST_F(WatchTest, EveryGetKeyStartsTheSilenceCountAgain) {
  RemoteCaller(false);
  line.CallerSends("a", 200000);
  line.CallerSends("b", 400000);
  EXPECT_EQ(kit::GetKey(), 'a');
  EXPECT_EQ(kit::GetKey(), 'b');
  EXPECT_EQ(line.sent, "");
}

TEST_F(WatchTest, LocalModeHasNoIdleLimitButTheTimeLimitHolds) {
  kit::CallerInfo.TimeLeft = 20;
  keys.Type("z", 10 * 60000);
  EXPECT_EQ(kit::GetKey(), 'z');
  EXPECT_TRUE(line.calls.empty());

  kit::CallerInfo.TimeLeft = 3;
  EXPECT_HALT(kit::GetKey(), 2);
  EXPECT_TRUE(line.calls.empty());
}

TEST_F(WatchTest, CarrierLostDuringOutputEndsWith1AndSendsNothingMore) {
  RemoteCaller(false);
  line.carrierDropsAfter = 3;
  EXPECT_HALT(kit::ShowText(platform::kWhite, "Hello world"), 1);
  EXPECT_TRUE(kit::LineGone());
  EXPECT_EQ(line.sent, "Hel");
}

TEST_F(WatchTest, WithOutbuffTheCarrierIsSeenWhenTheOutputEnds) {
  RemoteCaller(false);
  kit::ResetComm({.noOutputWait = true});
  line.carrierDropsAfter = 3;
  EXPECT_HALT(kit::ShowText(platform::kWhite, "Hello world"), 1);
  EXPECT_EQ(line.sent, "Hello world");
  EXPECT_TRUE(kit::CallerInfo.LocalMode);
}

TEST_F(WatchTest, CarrierLostWhileWaitingForAKeyEndsWith1) {
  RemoteCaller(false);
  SettleWatch();
  line.carrier = false;
  EXPECT_HALT(kit::GetKey(), 1);
  EXPECT_TRUE(kit::CallerInfo.LocalMode);
}

TEST_F(WatchTest, KeysFromTheLineComeBackUnchangedNulIncluded) {
  RemoteCaller(false);
  line.CallerSends(std::string("\0\x1b[A", 4));
  EXPECT_EQ(kit::GetKey(), '\0');
  EXPECT_EQ(kit::GetKey(), '\x1b');
  EXPECT_EQ(kit::GetKey(), '[');
  EXPECT_EQ(kit::GetKey(), 'A');
  EXPECT_FALSE(kit::ExtendedKey());
}

TEST_F(WatchTest, InLocalModeOnlyLocalKeysArrive) {
  line.CallerSends("r");
  keys.Type("l", 2000);
  EXPECT_EQ(kit::GetKey(), 'l');
  EXPECT_TRUE(line.calls.empty());
}

TEST_F(WatchTest, F5ChangesThePageAndTheNextOrdinaryKeyIsReturned) {
  kit::SetStatusInfo();
  kit::Console.statusOn = true;
  keys.Push(key::kF1 + 0x0400);  // F5
  keys.Type("x");
  EXPECT_EQ(kit::GetKey(), 'x');
  EXPECT_FALSE(kit::ExtendedKey());
  EXPECT_EQ(kit::StatusLine.page, 5);
  EXPECT_TRUE(kit::Console.statusOn);
  EXPECT_TRUE(GreyAndEmpty(24));
  EXPECT_TRUE(GreyAndEmpty(25));
}

TEST_F(WatchTest, OtherExtendedKeysAreDropped) {
  for (uint16_t code : {key::kUp, key::kF11, key::kDel, uint16_t{0x1E00} /* Alt-A */}) keys.Push(code);
  keys.Type("y");
  EXPECT_EQ(kit::GetKey(), 'y');
  EXPECT_FALSE(kit::ExtendedKey());
  EXPECT_EQ(kit::StatusLine.page, 1);
  EXPECT_FALSE(kit::Console.statusOn);
}

TEST_F(WatchTest, F10BlanksTheStatusLinesAndF1BringsPageOneBack) {
  kit::SetStatusInfo();
  kit::CallerInfo.SecurityLevel = 20;
  kit::Console.statusOn = true;
  kit::ShowStatus();
  Screen().cursorCol = 9;
  Screen().cursorRow = 5;
  keys.Push(key::kF10);
  keys.Type("a");
  EXPECT_EQ(kit::GetKey(), 'a');
  EXPECT_FALSE(kit::Console.statusOn);
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(AttrAt(1, 24), 0x07);
  EXPECT_EQ(Cursor(), std::make_pair(9, 5));
  clock.Advance(10000);
  kit::CheckTime();  // a new slot: still blank
  EXPECT_EQ(Row(25), "");

  keys.Push(key::kF1);
  keys.Type("b");
  EXPECT_EQ(kit::GetKey(), 'b');
  EXPECT_TRUE(kit::Console.statusOn);
  EXPECT_EQ(Text(2, 25, 12), "Security: 20");
}

TEST_F(WatchTest, AltDAfterF10PaintsTwoEmptyGreyLinesOnce) {
  kit::SetStatusInfo();
  kit::Console.statusOn = true;
  keys.Push(key::kF10);
  keys.Push(key::kAltD);
  keys.Type("c");
  EXPECT_EQ(kit::GetKey(), 'c');
  EXPECT_FALSE(kit::Console.statusOn);
  EXPECT_TRUE(GreyAndEmpty(24));
  EXPECT_TRUE(GreyAndEmpty(25));
  kit::WriteAt(1, 24, 0x07, "body");
  clock.Advance(10000);
  kit::CheckTime();
  EXPECT_EQ(Row(24), "body");  // not redrawn afterwards
}

TEST_F(WatchTest, AltDTogglesSnoopForARemoteCallerButLeavesItOnLocally) {
  keys.Push(key::kAltD);
  keys.Type("1");
  EXPECT_EQ(kit::GetKey(), '1');
  EXPECT_TRUE(kit::Console.snoop);

  RemoteCaller(false);
  kit::Console.statusOn = true;
  kit::StatusLine.page = 3;
  keys.Push(key::kAltD);
  keys.Type("2");
  EXPECT_EQ(kit::GetKey(), '2');
  EXPECT_FALSE(kit::Console.snoop);
  EXPECT_EQ(Text(67, 25, 11), "[Snoop OFF]");
}

TEST_F(WatchTest, GetEitherKeyReturnsExtendedKeysAsTheirScanCode) {
  keys.Push(key::kF1, 3000);
  EXPECT_EQ(kit::GetEitherKey(), 0x3B);
  EXPECT_TRUE(kit::ExtendedKey());
  EXPECT_EQ(kit::StatusLine.page, 1);  // no sysop keys here
  keys.Type("q");
  EXPECT_EQ(kit::GetEitherKey(), 'q');
}

TEST_F(WatchTest, GetEitherKeyPrefersTheLineInTheSamePass) {
  RemoteCaller(false);
  SettleWatch();
  keys.Type("L", 1500);
  line.CallerSends("R", 1500);
  EXPECT_EQ(kit::GetEitherKey(), 'R');
  EXPECT_TRUE(keys.Empty());  // the local key of that pass is lost
}

TEST_F(WatchTest, AKeyWaitBlocksOncePerClockSecond) {
  RemoteCaller(false);
  SettleWatch();
  line.CallerSends("w", 200000);
  EXPECT_EQ(kit::GetKey(), 'w');
  // 200 seconds of waiting: each pass asks the line once whether a byte
  // waits, and its time and carrier checks ask nothing more.
  EXPECT_LE(clock.waits, 201u);
  EXPECT_GE(clock.waits, 199u);
  EXPECT_LE(line.Count(platform::FakeSerial::Name::kStatus), clock.waits + 1);
  EXPECT_EQ(line.calls.size(), line.Count(platform::FakeSerial::Name::kStatus) + 1);  // and one receive
}
