// SPDX-License-Identifier: Apache-2.0
#include "door/wall_busy.h"

#include "kit/term/console.h"
#include "kit/term/input.h"
#include "kit/term/watch.h"

namespace {

constexpr unsigned kLimitSeconds = 60;
constexpr unsigned kTellAfterSeconds = 2;

void WatchCaller(unsigned before, unsigned now) {
  CheckTime();
  if (before < kTellAfterSeconds && now >= kTellAfterSeconds)
    ShowLine(kLightGrey, "The wall is busy, one moment please...");
}

}  // namespace

const wall::LockWatch kCallerLockWatch = {kLimitSeconds, WatchCaller};

void TellWallBusy() {
  ShowLine(kWhite, "The wall is still busy, so nothing was changed. Please try again later.");
  PressAnyKey("Press any key...", kLightGrey);
}
