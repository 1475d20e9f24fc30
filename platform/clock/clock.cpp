// SPDX-License-Identifier: Apache-2.0
#include "platform/clock/clock.h"

#include <time.h>

#include "platform/clock/lock_wait.h"
#include "platform/clock/wait.h"

namespace platform {
namespace {

int64_t MillisecondsOf(clockid_t clock) {
  timespec ts;
  clock_gettime(clock, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

class RealClock : public Clock {
 public:
  DosTime Now() override {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    // The conversion to local time is most of the cost of a reading, and
    // the watch reads the clock several times per output operation: it is
    // done once per second of the clock.
    if (ts.tv_sec != convertedSecond_) {
      tm local;
      localtime_r(&ts.tv_sec, &local);
      converted_.year = local.tm_year + 1900;
      converted_.month = local.tm_mon + 1;
      converted_.day = local.tm_mday;
      converted_.hour = local.tm_hour;
      converted_.minute = local.tm_min;
      converted_.second = local.tm_sec > 59 ? 59 : local.tm_sec;
      convertedSecond_ = ts.tv_sec;
    }
    DosTime t = converted_;
    t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
    return t;
  }

  void Delay(unsigned milliseconds) override {
    PrepareToWait();
    const int64_t end = MonotonicMs() + milliseconds;
    for (int64_t left = milliseconds; left > 0; left = end - MonotonicMs()) {
      WaitOnce(static_cast<unsigned>(left), false);
    }
  }

  void WaitForInput(unsigned timeoutMs) override {
    // A look that does not block (ShowFile's for the sysop's keys, every
    // few lines) leaves the paint for the next wait.
    if (timeoutMs > 0) PrepareToWait();
    WaitOnce(timeoutMs, true);
  }

  int WaitForLock(int fd, unsigned timeoutMs) override {
    PrepareToWait();
    WaitOnce(0, false);
    return LockOrTimeOut(fd, timeoutMs);
  }

  uint64_t Milliseconds() override { return static_cast<uint64_t>(MonotonicMs()); }

  unsigned MsToNextSecond() override {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<unsigned>(1000 - ts.tv_nsec / 1000000);
  }

 private:
  time_t convertedSecond_ = -1;
  DosTime converted_;
};

Clock* installed = nullptr;

}  // namespace

int64_t MonotonicMs() { return MillisecondsOf(CLOCK_MONOTONIC); }

int64_t CoarseMonotonicMs() {
#ifdef CLOCK_MONOTONIC_COARSE
  return MillisecondsOf(CLOCK_MONOTONIC_COARSE);
#else
  return MonotonicMs();
#endif
}

Clock& SystemClock() {
  static RealClock real;
  return installed ? *installed : real;
}

void InstallClock(Clock* clock) { installed = clock; }

}  // namespace platform
