// SPDX-License-Identifier: Apache-2.0
#include "wall/wall_lock.h"

#include "platform/clock/clock.h"
#include "wall/wall_paths.h"

namespace wall {

namespace {

constexpr uint64_t kSecondMs = 1000;

// Waits in turn with the other nodes, waking each second for the watch.
bool WaitForLock(platform::DosFile& file, const LockWatch& watch) {
  if (file.TryLock()) return true;
  platform::Clock& clock = platform::SystemClock();
  const uint64_t start = clock.Milliseconds();
  unsigned seconds = 0;
  for (;;) {
    uint64_t waited = clock.Milliseconds() - start;
    if (file.LockWithin(static_cast<unsigned>(kSecondMs - waited % kSecondMs))) return true;
    unsigned now = static_cast<unsigned>((clock.Milliseconds() - start) / kSecondMs);
    if (now != seconds) {
      if (watch.eachSecond) watch.eachSecond(seconds, now);
      seconds = now;
    }
    if (seconds >= watch.limitSeconds) return false;
  }
}

}  // namespace

WallLock::WallLock(const std::string& wallPath, const LockWatch& watch) {
  dir_.OpenOf(wallPath);
  // Never truncated or removed: another node may be waiting on it. Read
  // access is all a lock needs, so nodes of other users of the group share
  // it; and a link planted in its place is refused, never followed.
  file_.OpenLockFileIn(dir_, kLockName);
  held_ = WaitForLock(file_, watch);
}

WallLock::~WallLock() { file_.Close(); }

}  // namespace wall
