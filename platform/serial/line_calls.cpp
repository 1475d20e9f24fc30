// SPDX-License-Identifier: Apache-2.0
#include "platform/serial/line_calls.h"

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/clock/clock.h"

namespace platform {
namespace {

// Builds the table of real calls; ioctl is variadic, so a wrapper gives it the table's fixed
// signature.
int ModemBits(int fd, int* bits) { return ioctl(fd, TIOCMGET, bits); }

}  // namespace

LineCalls RealLineCalls() { return LineCalls{::write, ::read, ::send, ::recv, ::poll, ModemBits, CoarseMonotonicMs}; }

// A replaced entry stays in force until it is written again.
LineCalls& Calls() {
  static LineCalls calls = RealLineCalls();
  return calls;
}

}  // namespace platform
