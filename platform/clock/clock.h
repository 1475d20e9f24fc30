// SPDX-License-Identifier: Apache-2.0
// The DOS clock, millisecond delays and the one blocking wait for input.
// Tests install a fake clock whose delays and waits advance its time.
#pragma once
#include <cstdint>

namespace platform {

struct DosTime {
  int year = 1980;  // four digits
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Local date and time of day.
  virtual DosTime Now() = 0;
  // Waits the given time; output to the line is drained first.
  virtual void Delay(unsigned milliseconds) = 0;
  // Blocks until a local key, a byte from the caller's line, a hang-up or
  // the timeout, whichever comes first. Never spins.
  virtual void WaitForInput(unsigned timeoutMs) = 0;
  // Blocks until the advisory lock on `fd` (flock) is had or the timeout
  // passes, output to the line drained first; waiters are served in turn.
  // 0 when had; EWOULDBLOCK when the time passed or a signal came first;
  // another errno when the lock cannot be taken at all.
  virtual int WaitForLock(int fd, unsigned timeoutMs) = 0;
  // Milliseconds until the clock's second next changes (1-1000).
  virtual unsigned MsToNextSecond() = 0;
  // Milliseconds from a fixed moment, never going back (whatever is done
  // to the date and time), for measuring a wait.
  virtual uint64_t Milliseconds() = 0;
};

// The machine's milliseconds from a fixed moment, never going back,
// whatever clock is installed: for deadlines on real descriptors. Safe in
// a signal handler.
int64_t MonotonicMs();
// The same to a few milliseconds, read from memory the kernel maps in
// without a system call: for what is asked for every byte.
int64_t CoarseMonotonicMs();

// The installed clock: the system clock unless a test installed another.
Clock& SystemClock();
void InstallClock(Clock* clock);  // nullptr puts the system clock back

}  // namespace platform
