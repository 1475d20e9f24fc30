// SPDX-License-Identifier: Apache-2.0
#include "platform/host/bounded_write.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "platform/clock/clock.h"

namespace platform {
namespace {

// Small enough that a terminal reporting room takes it whole: a
// pseudo-terminal reports room by the byte but takes its buffer in blocks
// of a few hundred, so that a larger write can be refused right after a
// poll said there was room.
constexpr size_t kSmallWrite = 256;

// True when the descriptor takes output before the deadline.
bool RoomBefore(int fd, int64_t deadline) {
  int64_t left = deadline - MonotonicMs();
  pollfd p = {fd, POLLOUT, 0};
  // EINTR too ends the wait: a signal is to end the program at once.
  if (poll(&p, 1, left > 0 ? static_cast<int>(left) : 0) <= 0) return false;
  return (p.revents & POLLOUT) != 0;
}

}  // namespace

int OpenOwnOutput(int fd) {
  char path[32];
  snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  int own = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (own < 0) return -1;
  // The same terminal, not whatever the name leads to now.
  struct stat a, b;
  if (fstat(fd, &a) != 0 || fstat(own, &b) != 0 || !S_ISCHR(b.st_mode) || a.st_rdev != b.st_rdev) {
    close(own);
    return -1;
  }
  return own;
}

ssize_t WriteBounded(int fd, const char* data, size_t size, int waitMs, bool nonBlocking) {
  const int64_t deadline = MonotonicMs() + waitMs;
  size_t done = 0;
  size_t most = nonBlocking ? size : kSmallWrite;
  bool roomReported = false;
  while (done < size) {
    if (!nonBlocking) {
      if (!RoomBefore(fd, deadline)) break;
      roomReported = true;
    }
    size_t want = size - done < most ? size - done : most;
    ssize_t n = write(fd, data + done, want);
    if (n > 0) {
      done += static_cast<size_t>(n);
      roomReported = false;
      continue;
    }
    if (n < 0 && errno == EINTR) break;
    if (n < 0 && errno != EAGAIN) return -1;
    if (n == 0) break;
    if (roomReported) {
      // Room reported and refused: smaller writes, or the terminal is full.
      if (most <= kSmallWrite) break;
      most = kSmallWrite;
      continue;
    }
    if (!RoomBefore(fd, deadline)) break;
    roomReported = true;
  }
  return static_cast<ssize_t>(done);
}

}  // namespace platform
