// SPDX-License-Identifier: Apache-2.0
#include "platform/clock/lock_wait.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <time.h>

#include "platform/end/signals.h"

namespace platform {
namespace {

// Should the first tick come before flock blocks, the next one ends it.
constexpr unsigned kTickAgainMs = 100;

volatile sig_atomic_t timeUp = 0;
volatile sig_atomic_t waiting = 0;
timer_t theTimer;

void OnTimer(int) { timeUp = 1; }

// An ending signal can come just before flock blocks, where it interrupts
// nothing: the timer then ticks each millisecond until the wait has ended.
void EndWaitNow() {
  if (!waiting) return;
  itimerspec now = {{0, 1000000}, {0, 1}};
  timer_settime(theTimer, 0, &now, nullptr);
}

// A real-time signal, which nothing else in the program uses, with a
// handler but no SA_RESTART, so that the blocked flock returns.
bool MakeTimer() {
  static bool made = false;
  if (!made) {
    struct sigaction action = {};
    action.sa_handler = OnTimer;
    sigemptyset(&action.sa_mask);
    sigevent event = {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGRTMIN;
    if (sigaction(SIGRTMIN, &action, nullptr) != 0 || timer_create(CLOCK_MONOTONIC, &event, &theTimer) != 0)
      return false;
    SetEndingSignalWake(EndWaitNow);
    made = true;
  }
  return true;
}

timespec Ms(unsigned ms) { return timespec{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000}; }

void Arm(unsigned firstMs, unsigned thenMs) {
  itimerspec when = {Ms(thenMs), Ms(firstMs)};
  timer_settime(theTimer, 0, &when, nullptr);
}

int TryOnce(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
  return errno == EINTR ? EWOULDBLOCK : errno;
}

}  // namespace

int LockOrTimeOut(int fd, unsigned timeoutMs) {
  int tried = TryOnce(fd);
  if (tried != EWOULDBLOCK || timeoutMs == 0) return tried;
  if (!MakeTimer()) {
    // No timer to be had: one try at the end of the time, never a spin.
    poll(nullptr, 0, static_cast<int>(timeoutMs));
    return TryOnce(fd);
  }
  timeUp = 0;
  waiting = 1;
  Arm(timeoutMs, kTickAgainMs);
  // Any other signal ends the wait early too: the caller acts on one that
  // ends the program, or waits on.
  int result = EWOULDBLOCK;
  if (!timeUp && !EndingSignalPending()) {
    if (flock(fd, LOCK_EX) == 0)
      result = 0;
    else if (errno != EINTR)
      result = errno;
  }
  waiting = 0;
  Arm(0, 0);
  return result;
}

}  // namespace platform
