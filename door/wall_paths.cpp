#include "door/wall_paths.h"

#include "platform/files/files.h"

std::string WallPath() { return WallPath(kWallName); }

std::string WallPath(std::string_view name) { return platform::ResolvePath(platform::FollowLinks(name)); }

std::string BesideWall(const std::string& wallPath, const char* name) {
  size_t slash = wallPath.rfind(platform::kDirSeparator);
  std::string dir = slash == std::string::npos ? std::string() : wallPath.substr(0, slash + 1);
  return platform::ResolvePath(dir + name);
}
