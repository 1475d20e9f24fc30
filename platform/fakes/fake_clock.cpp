// SPDX-License-Identifier: Apache-2.0
#include "platform/fakes/fake_clock.h"

#include <errno.h>
#include <sys/file.h>
#include <time.h>

namespace platform {

void FakeClock::Set(int year, int month, int day, int hour, int minute, int second) {
  tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  epochMs_ = static_cast<int64_t>(timegm(&t)) * 1000;
  elapsedMs_ = 0;
}

void FakeClock::Advance(uint64_t milliseconds) {
  epochMs_ += static_cast<int64_t>(milliseconds);
  elapsedMs_ += milliseconds;
}

DosTime FakeClock::Now() {
  time_t secs = static_cast<time_t>(epochMs_ / 1000);
  tm t;
  gmtime_r(&secs, &t);
  DosTime d;
  d.year = t.tm_year + 1900;
  d.month = t.tm_mon + 1;
  d.day = t.tm_mday;
  d.hour = t.tm_hour;
  d.minute = t.tm_min;
  d.second = t.tm_sec;
  d.hundredths = static_cast<int>(epochMs_ % 1000) / 10;
  return d;
}

void FakeClock::Delay(unsigned milliseconds) {
  delays.push_back(milliseconds);
  Advance(milliseconds);
}

void FakeClock::WaitForInput(unsigned timeoutMs) {
  ++waits;
  Advance(timeoutMs == 0 ? 1 : timeoutMs);
}

int FakeClock::WaitForLock(int fd, unsigned timeoutMs) {
  ++waits;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
  if (errno != EWOULDBLOCK) return errno;
  Advance(timeoutMs == 0 ? 1 : timeoutMs);
  return EWOULDBLOCK;
}

unsigned FakeClock::MsToNextSecond() { return static_cast<unsigned>(1000 - epochMs_ % 1000); }

}  // namespace platform
