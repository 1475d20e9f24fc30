#include "door/wall_lock.h"

#include "door/wall_paths.h"
#include "platform/clock/clock.h"

namespace {

// Short beside the moment a node holds the lock, long beside a busy wait.
constexpr unsigned kLockPollMs = 100;

}  // namespace

WallLock::WallLock(const std::string& wallPath) {
  Open(wallPath);
  file_.Lock();
  held_ = true;
}

WallLock::WallLock(const std::string& wallPath, unsigned seconds) {
  Open(wallPath);
  for (unsigned waited = 0; !(held_ = file_.TryLock()) && waited < seconds * 1000; waited += kLockPollMs)
    platform::SystemClock().Delay(kLockPollMs);
}

void WallLock::Open(const std::string& wallPath) {
  std::string path = BesideWall(wallPath, kLockName);
  // Never truncated or removed: another node may be waiting on it.
  if (platform::EntryExists(path))
    file_.Reset(path, 1);
  else
    file_.Rewrite(path, 1);
}

WallLock::~WallLock() { file_.Close(); }
