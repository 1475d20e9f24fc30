#include "door/wall_lock.h"

#include "door/wall_paths.h"
#include "platform/clock/clock.h"

namespace {

// A node holds the lock only for the moment of a write, so the first tries
// follow each other quickly; then the wait wakes once a second, at the
// clock's second.
constexpr unsigned kFirstPauseMs = 2;
constexpr unsigned kLongestPauseMs = 1000;

// A lock has no descriptor to wait on: it is tried at each wake-up of the
// program's one wait, which also takes the caller's keys and the signals.
bool WaitForLock(platform::DosFile& file, const LockWatch& watch) {
  if (file.TryLock()) return true;
  platform::Clock& clock = platform::SystemClock();
  int lastSecond = clock.Now().second;
  unsigned seconds = 0;
  unsigned pause = kFirstPauseMs;
  for (;;) {
    unsigned toNextSecond = clock.MsToNextSecond();
    clock.WaitForInput(pause < toNextSecond ? pause : toNextSecond);
    if (pause < kLongestPauseMs) pause *= 2;
    int second = clock.Now().second;
    if (second != lastSecond) {
      lastSecond = second;
      ++seconds;
      if (watch.eachSecond) watch.eachSecond(seconds);
    }
    if (file.TryLock()) return true;
    if (seconds >= watch.limitSeconds) return false;
  }
}

}  // namespace

WallLock::WallLock(const std::string& wallPath, const LockWatch& watch) {
  std::string path = BesideWall(wallPath, kLockName);
  // Never truncated or removed: another node may be waiting on it.
  if (platform::EntryExists(path))
    file_.Reset(path, 1);
  else
    file_.Rewrite(path, 1);
  held_ = WaitForLock(file_, watch);
}

WallLock::~WallLock() { file_.Close(); }
