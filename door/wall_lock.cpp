#include "door/wall_lock.h"

#include "door/wall_paths.h"

WallLock::WallLock(const std::string& wallPath) {
  std::string path = BesideWall(wallPath, kLockName);
  // Never truncated or removed: another node may be waiting on it. Read
  // access is all a lock needs, so nodes of other users of the group share
  // it; and a link planted in its place is refused, never followed.
  file_.OpenLockFile(path);
  file_.Lock();
}

WallLock::~WallLock() { file_.Close(); }
