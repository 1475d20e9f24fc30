// SPDX-License-Identifier: Apache-2.0
#include "wall/wall_paths.h"

#include "platform/files/files.h"

namespace wall {

std::string WallPath() { return RegularWallPath(kWallName); }

std::string RegularWallPath(std::string_view name) {
  std::string path = WallPath(name);
  // Before anything beside it is touched: a wall linked to a device would
  // put the lock and the temporary file among the devices.
  platform::EntryKind kind = platform::KindOf(path);
  if (kind != platform::EntryKind::kNone && kind != platform::EntryKind::kFile) platform::NotARegularFile(path);
  return path;
}

std::string WallPath(std::string_view name) { return platform::ResolvePath(platform::FollowLinks(name)); }

std::string BesideWall(const std::string& wallPath, const char* name) {
  size_t slash = wallPath.rfind(platform::kDirSeparator);
  std::string dir = slash == std::string::npos ? std::string() : wallPath.substr(0, slash + 1);
  return platform::ResolvePath(dir + name);
}

std::string WallName(const std::string& wallPath) {
  size_t slash = wallPath.rfind(platform::kDirSeparator);
  return slash == std::string::npos ? wallPath : wallPath.substr(slash + 1);
}

}  // namespace wall
