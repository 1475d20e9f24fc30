// SPDX-License-Identifier: Apache-2.0
// Another node holding the wall lock and never letting go (a stuck node, a
// hung disk): the wait is watched, bounded, and leaves the wall untouched.
#include "wall/wall_lock.h"

#include <gtest/gtest.h>
#include <sys/file.h>

#include <vector>

#include "door/read_wall.h"
#include "door/wall_busy.h"
#include "door/write_entry.h"
#include "kit/base/exit_codes.h"
#include "wall/trim_wall.h"
#include "wall/wall_file.h"
#include "wall_world.h"

namespace {

const std::string kWaitLine = "The wall is busy, one moment please...\r\n";
const std::string kBusyLine = "The wall is still busy, so nothing was changed. Please try again later.\r\n";

std::vector<unsigned> secondsSeen;
void Record(unsigned before, unsigned now) {
  EXPECT_EQ(now, before + 1) << "one call a second";
  secondsSeen.push_back(now);
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

class WallLockTest : public WallWorld {
 protected:
  void SetUp() override {
    WallWorld::SetUp();
    RemoteCaller(false);
    kit::CallerInfo.SecurityLevel = 100;
    config::WallConfig.SysopLevel = 100;
    SettleWatch();
    secondsSeen.clear();
    holder.Rewrite("scrawl.lck", 1);
  }
  void TearDown() override {
    holder.Close();
    WallWorld::TearDown();
  }

  // The other node takes the lock; flock itself, so that no file fault a
  // test sets up sees it.
  void HoldLock() { ASSERT_EQ(flock(holder.Descriptor(), LOCK_EX), 0); }
  void LetGo() { ASSERT_EQ(flock(holder.Descriptor(), LOCK_UN), 0); }

  // The other node takes the lock just before try number `at` of this one.
  void HoldFromTry(int at) {
    platform::SetFileFault([this, at, tries = 0](platform::FileOp op, const std::string& path) mutable {
      if (op == platform::FileOp::kLock && path.ends_with("scrawl.lck") && ++tries == at) HoldLock();
      return 0;
    });
  }

  uint64_t Seconds() const { return clock.Elapsed() / 1000; }

  platform::DosFile holder;
};

TEST_F(WallLockTest, AFreeLockIsHadAtOnce) {
  wall::WallLock lock("scrawl.dat", wall::LockWatch{60, Record});
  EXPECT_TRUE(lock.Held());
  EXPECT_EQ(clock.waits, 0u);
  EXPECT_TRUE(secondsSeen.empty());
}

// The same wait with two watchers: the door's, which looks at its caller,
// and a plain bound, as a sysop's tool has it.
TEST_F(WallLockTest, AStuckHolderIsWaitedForAsLongAsTheWatchSaysWakingAboutOnceASecond) {
  for (unsigned limit : {10u, 60u}) {
    SCOPED_TRACE(limit);
    HoldLock();
    secondsSeen.clear();
    clock.waits = 0;
    uint64_t start = clock.Elapsed();
    {
      wall::WallLock lock("scrawl.dat", wall::LockWatch{limit, Record});
      EXPECT_FALSE(lock.Held());
    }
    std::vector<unsigned> expected;
    for (unsigned s = 1; s <= limit; ++s) expected.push_back(s);
    EXPECT_EQ(secondsSeen, expected);
    uint64_t waited = clock.Elapsed() - start;
    EXPECT_GE(waited, (limit - 1) * 1000u);
    EXPECT_LE(waited, limit * 1000u);
    // One wake-up a second.
    EXPECT_LE(clock.waits, limit + 1);
    LetGo();
  }
  wall::WallLock lock("scrawl.dat", wall::LockWatch{0, nullptr});
  EXPECT_TRUE(lock.Held()) << "given up, the lock file is left as it was";
}

TEST_F(WallLockTest, TheLockIsHadAsSoonAsTheHolderLetsGo) {
  HoldLock();
  int tries = 0;
  platform::SetFileFault([&](platform::FileOp op, const std::string&) {
    // A try at once, then a wait of a second each.
    if (op == platform::FileOp::kLock && ++tries == 5) LetGo();
    return 0;
  });
  wall::WallLock lock("scrawl.dat", wall::LockWatch{60, Record});
  EXPECT_TRUE(lock.Held());
  EXPECT_EQ(tries, 5) << "the wait after the holder let go had it";
  EXPECT_EQ(secondsSeen, (std::vector<unsigned>{1, 2, 3}));
}

TEST_F(WallLockTest, AnEntryTypedWhileTheWallStaysBusyIsKeptOutAndTheVisitGoesOn) {
  HoldFromTry(2);  // after the screen opened the wall
  keys.Type("Kilroy was here\r\ryn ");
  door::WriteEntry();
  EXPECT_EQ(Bytes("scrawl.dat"), "") << "nothing of the entry reached the wall";
  EXPECT_EQ(door::EntriesWritten, 0);
  EXPECT_TRUE(keys.Empty());
  const std::string& sent = line.sent;
  EXPECT_EQ(Count(sent, kWaitLine), 1u) << "one line while waiting";
  size_t told = sent.find(kBusyLine);
  ASSERT_NE(told, std::string::npos);
  EXPECT_GT(told, sent.find(kWaitLine));
  EXPECT_TRUE(sent.substr(told + kBusyLine.size()).starts_with("Press any key..."));
  EXPECT_GE(Seconds(), 59u);

  // The lock free again, the next entry goes on the wall.
  platform::SetFileFault({});
  LetGo();
  keys.Type("Kilroy was here\r\ryn");
  door::WriteEntry();
  EXPECT_EQ(Names(), std::vector<std::string>{"Kilroy was here"});
  EXPECT_EQ(door::EntriesWritten, 1);
}

TEST_F(WallLockTest, AWallBusyBeforeTheCallerTypesSendsTheCallerBack) {
  HoldLock();
  keys.Type(" ");
  door::WriteEntry();
  std::string erased;
  for (int i = 0; i < 16; ++i) erased += "\b \b";
  EXPECT_EQ(line.sent, kWaitLine + kBusyLine + "Press any key..." + erased);
  EXPECT_FALSE(Exists("scrawl.dat"));
}

TEST_F(WallLockTest, AnEraseWhileTheWallStaysBusyErasesNothingAndEndsTheReading) {
  WriteWall(Numbered(2));
  std::string before = Bytes("scrawl.dat");
  HoldLock();
  keys.Type("ae x");
  door::ReadWall();
  EXPECT_EQ(Bytes("scrawl.dat"), before);
  EXPECT_NE(line.sent.find(kBusyLine), std::string::npos);
  EXPECT_EQ(line.sent.find("Entry #2"), std::string::npos) << "back to the menu";
  EXPECT_EQ(line.sent.find("That's it!"), std::string::npos);
  EXPECT_FALSE(keys.Empty()) << "the key after the busy line's prompt is the menu's";
}

TEST_F(WallLockTest, ATrimWhileTheWallStaysBusyLeavesTheWallForTheNextCaller) {
  std::vector<wall::WallEntry> wall = Numbered(3);
  wall[0].Author = wall::KillMark;
  WriteWall(wall);
  std::string before = Bytes("scrawl.dat");
  HoldLock();
  wall::TrimWall(config::WallConfig.MaxEntries, door::kCallerLockWatch);
  EXPECT_EQ(Bytes("scrawl.dat"), before);
  EXPECT_FALSE(Exists("scrawl.tmp"));
  LetGo();
  wall::TrimWall(config::WallConfig.MaxEntries, door::kCallerLockWatch);
  EXPECT_EQ(Names(), NumberedNames(2, 3));
}

// What the watch looks at while the lock is waited for ends the door as in
// any other wait, within a second.
TEST_F(WallLockTest, AHangUpOrTheTimeLimitEndsTheWait) {
  struct Case {
    const char* what;
    int second;  // of the clock when the wait starts
    bool carrier;
    int16_t minutesLeft;
    int exitCode;
  } cases[] = {
      {"carrier lost", 15, false, 60, kit::exitcode::kCarrierLost},
      {"the last minute ends", 58, true, 1, kit::exitcode::kTimeUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HoldLock();
    clock.Set(1994, 3, 7, 10, 30, c.second);
    SettleWatch();
    kit::CallerInfo.TimeLeft = c.minutesLeft;
    line.carrier = c.carrier;
    uint64_t start = clock.Elapsed();
    EXPECT_HALT(wall::AppendEntry(Entry("never written"), door::kCallerLockWatch), c.exitCode);
    EXPECT_LE(clock.Elapsed() - start, 2000u);
    EXPECT_FALSE(Exists("scrawl.dat"));
    line.carrier = true;
    LetGo();
  }
}
