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
    ShowLine(0, 7, 0, "The wall is busy, one moment please...");
}

}  // namespace

const LockWatch kCallerLockWatch = {kLimitSeconds, WatchCaller};

void TellWallBusy() {
  ShowLine(0, 15, 0, "The wall is still busy, so nothing was changed. Please try again later.");
  PressAnyKey("Press any key...", 7);
}
