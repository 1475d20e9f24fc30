// SPDX-License-Identifier: Apache-2.0
#include "door/wall_busy.h"

#include "kit/term/console.h"
#include "kit/term/input.h"
#include "kit/term/watch.h"

namespace door {

namespace {

constexpr unsigned kLimitSeconds = 60;
constexpr unsigned kTellAfterSeconds = 2;

void WatchCaller(unsigned before, unsigned now) {
  kit::CheckTime();
  if (before < kTellAfterSeconds && now >= kTellAfterSeconds)
    kit::ShowLine(platform::kLightGrey, "The wall is busy, one moment please...");
}

}  // namespace

const wall::LockWatch kCallerLockWatch = {kLimitSeconds, WatchCaller};

void TellWallBusy() {
  kit::ShowLine(platform::kWhite, "The wall is still busy, so nothing was changed. Please try again later.");
  kit::PressAnyKey("Press any key...", platform::kLightGrey);
}

}  // namespace door
