// SPDX-License-Identifier: Apache-2.0
// Prints what the real clock says, for tests that run it under faketime:
// "YYYY-MM-DD HH:MM:SS.hh msToNextSecond". With an argument, sleeps that
// many milliseconds and prints a second line.
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "platform/clock/clock.h"

namespace {

void PrintNow() {
  platform::Clock& clock = platform::SystemClock();
  const platform::DosTime t = clock.Now();
  std::printf("%04d-%02d-%02d %02d:%02d:%02d.%02d %u\n", t.year, t.month, t.day, t.hour, t.minute, t.second,
              t.hundredths, clock.MsToNextSecond());
}

}  // namespace

int main(int argc, char** argv) {
  PrintNow();
  if (argc > 1) {
    const long ms = std::strtol(argv[1], nullptr, 10);
    timespec pause{ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&pause, nullptr);
    PrintNow();
  }
  return 0;
}
