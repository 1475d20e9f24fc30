// SPDX-License-Identifier: Apache-2.0
// A clock for tests: time stands still except where a delay or a wait
// moves it on.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/clock/clock.h"

namespace platform {

class FakeClock : public Clock {
 public:
  // Sets the date and time; hundredths start at 0.
  void Set(int year, int month, int day, int hour, int minute, int second);
  void Advance(uint64_t milliseconds);
  // Milliseconds since the clock was set.
  uint64_t Elapsed() const { return elapsedMs_; }

  DosTime Now() override;
  void Delay(unsigned milliseconds) override;
  // Nothing waits in a test: the time simply passes.
  void WaitForInput(unsigned timeoutMs) override;
  // The lock if it is free now; otherwise the timeout passes.
  int WaitForLock(int fd, unsigned timeoutMs) override;
  unsigned MsToNextSecond() override;
  uint64_t Milliseconds() override { return elapsedMs_; }

  // Every delay asked for, in order.
  std::vector<unsigned> delays;
  unsigned waits = 0;

 private:
  int64_t epochMs_ = 0;  // milliseconds since 1970-01-01 in local time
  uint64_t elapsedMs_ = 0;
};

}  // namespace platform
