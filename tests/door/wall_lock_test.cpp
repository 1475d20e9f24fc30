#include "door/wall_lock.h"

#include <gtest/gtest.h>

#include <numeric>

#include "node_processes.h"
#include "wall_world.h"

class WallLockTest : public WallWorld {
 protected:
  // Another node holding the lock until the returned pipe is closed.
  pid_t HoldElsewhere(int& release) {
    int ready[2], hold[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(hold), 0);
    pid_t child = Spawn([&] {
      close(ready[0]);
      close(hold[1]);
      WallLock lock("scrawl.dat");
      char byte = 'x';
      EXPECT_EQ(write(ready[1], &byte, 1), 1);
      EXPECT_EQ(read(hold[0], &byte, 1), 0);
    });
    close(ready[1]);
    close(hold[0]);
    char byte;
    EXPECT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    release = hold[1];
    return child;
  }
};

TEST_F(WallLockTest, ABoundedWaitGivesUpAfterItsSecondsWithoutSpinning) {
  int release = -1;
  pid_t holder = HoldElsewhere(release);
  {
    WallLock lock("scrawl.dat", 10);
    EXPECT_FALSE(lock.Held());
  }
  EXPECT_EQ(std::accumulate(clock.delays.begin(), clock.delays.end(), 0u), 10000u);
  EXPECT_LE(clock.delays.size(), 100u) << "at most ten looks a second";

  close(release);
  WaitFor(holder);
  clock.delays.clear();
  WallLock lock("scrawl.dat", 10);
  EXPECT_TRUE(lock.Held());
  EXPECT_TRUE(clock.delays.empty()) << "a free lock is had at once";
}
