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
  // Never truncated or removed: another node may be waiting on it. Read
  // access is all a lock needs, so nodes of other users of the group share
  // it; and a link planted in its place is refused, never followed.
  file_.OpenLockFile(path);
}

WallLock::~WallLock() { file_.Close(); }
