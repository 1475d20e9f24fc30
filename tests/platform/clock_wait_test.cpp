// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/clock/clock.h"
#include "platform/serial/driver.h"

namespace {

// A line whose caller has hung up: its socket reports POLLHUP for good.
class HungUpLine : public platform::SerialDriver {
 public:
  HungUpLine() {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0) {
      close(pair[1]);
      fd_ = pair[0];
    }
  }
  ~HungUpLine() override { close(fd_); }
  bool Initialise(int) override { return true; }
  bool Send(int, uint8_t) override { return true; }
  size_t SendBlock(int, const uint8_t*, size_t count) override { return count; }
  int Receive(int) override { return -1; }
  platform::LineStatus Status(int) override { return platform::LineStatus{false, true, true, false}; }
  void FlowControl(int, bool) override {}
  bool Carrier(int) override { return false; }
  int WaitDescriptors(pollfd* fds, int max) override {
    if (max < 1 || fd_ < 0) return 0;
    fds[0] = pollfd{fd_, POLLIN, 0};
    return 1;
  }
  void OnReady(const pollfd*, int) override { ++wakeups; }

  int wakeups = 0;

 private:
  int fd_ = -1;
};

}  // namespace

TEST(RealClockWaitTest, ADelayWithNothingToSendSleepsThroughAHungUpLine) {
  HungUpLine line;
  platform::InstallClock(nullptr);
  platform::InstallFossil(&line);
  platform::SystemClock().Delay(50);
  platform::InstallFossil(nullptr);
  EXPECT_EQ(line.wakeups, 0) << "the delay woke for a line it takes nothing from";
}
