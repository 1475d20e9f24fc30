// SPDX-License-Identifier: Apache-2.0
// The system calls the serial driver makes on its lines, and its clock,
// behind one table, so that tests can count them and let time pass.
#pragma once
#include <poll.h>
#include <sys/types.h>

#include <cstdint>

namespace platform {

struct LineCalls {
  ssize_t (*write)(int fd, const void* data, size_t size);
  ssize_t (*read)(int fd, void* data, size_t size);
  // On a socket, with MSG_DONTWAIT.
  ssize_t (*send)(int fd, const void* data, size_t size, int flags);
  ssize_t (*recv)(int fd, void* data, size_t size, int flags);
  using PollCall = int (*)(pollfd* fds, nfds_t count, int timeoutMs);
  PollCall poll;
  // The modem lines of a serial device (TIOCM_* bits); -1 when it has none.
  int (*modemBits)(int fd, int* bits);
  // A cheap monotonic clock in milliseconds.
  int64_t (*nowMs)();
};

// The table in use; tests may replace entries and put back RealLineCalls().
LineCalls& Calls();
LineCalls RealLineCalls();

}  // namespace platform
