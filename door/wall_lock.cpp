#include "door/wall_lock.h"

#include "door/wall_paths.h"

WallLock::WallLock(const std::string& wallPath) {
  std::string path = BesideWall(wallPath, kLockName);
  // Never truncated or removed: another node may be waiting on it.
  if (platform::EntryExists(path))
    file_.Reset(path, 1);
  else
    file_.Rewrite(path, 1);
  file_.Lock();
}

WallLock::~WallLock() { file_.Close(); }
