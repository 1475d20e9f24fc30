// SPDX-License-Identifier: Apache-2.0
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "door/main_menu.h"
#include "door/wall_busy.h"
#include "platform/clock/clock.h"
#include "platform/serial/driver.h"
#include "wall/trim_wall.h"
#include "wall_world.h"

namespace {

// What the caller's end of the line holds now, without waiting.
std::string Arrived(int fd) {
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) got.append(buffer, static_cast<size_t>(n));
  return got;
}

}  // namespace

// The goodbye on a real line, through the port's buffer, with the real
// clock's delay.
class GoodbyeTest : public WallWorld {
 protected:
  void SetUp() override {
    WallWorld::SetUp();
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
    setenv("FOSSIL_COM1", ("fd:" + std::to_string(fds_[1])).c_str(), 1);
    platform::ResetRealPorts();
    platform::InstallFossil(nullptr);
    platform::InstallClock(nullptr);
    RemoteCaller(false);
  }
  void TearDown() override {
    platform::SetFileFault({});
    platform::ResetRealPorts();
    unsetenv("FOSSIL_COM1");
    close(fds_[0]);
    WallWorld::TearDown();
  }

  int fds_[2] = {-1, -1};
};

// Letting go of a large replaced wall frees its blocks, which takes longer
// than the trim: the caller has the goodbye first.
TEST_F(GoodbyeTest, TheGoodbyeIsOnTheLineBeforeTheReplacedWallIsLetGo) {
  WriteWall(Numbered(300));
  wall::TrimWall(255, door::kCallerLockWatch);
  ASSERT_EQ(ReadWallFile().size(), 255u) << "the wall was replaced; the old one is still held";
  Arrived(fds_[0]);
  std::string atRelease;
  bool released = false;
  platform::SetFileFault([&](platform::FileOp op, const std::string& path) {
    if (op == platform::FileOp::kClose && path.find("scrawl.dat") != std::string::npos && !released) {
      released = true;
      atRelease = Arrived(fds_[0]);
    }
    return 0;
  });
  EXPECT_HALT(door::Goodbye(), 0);
  EXPECT_TRUE(released);
  EXPECT_NE(atRelease.find("Thanks for checking out the Scrawlbox!\r\nNow returning to "), std::string::npos)
      << "sent by then: " << atRelease;
}
