// SPDX-License-Identifier: Apache-2.0
#include "platform/serial/line_calls.h"

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace platform {
namespace {

int ModemBits(int fd, int* bits) { return ioctl(fd, TIOCMGET, bits); }

int64_t NowMs() {
  timespec ts;
#ifdef CLOCK_MONOTONIC_COARSE
  // Read from memory the kernel maps in, without a system call.
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
#else
  clock_gettime(CLOCK_MONOTONIC, &ts);
#endif
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

LineCalls RealLineCalls() { return LineCalls{::write, ::read, ::send, ::recv, ::poll, ModemBits, NowMs}; }

LineCalls& Calls() {
  static LineCalls calls = RealLineCalls();
  return calls;
}

}  // namespace platform
