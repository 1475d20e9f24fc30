#include "tools/wall/wall_target.h"

#include "platform/files/files.h"
#include "platform/halt.h"
#include "platform/shown_text.h"
#include "tools/wall/wall_tool_exit.h"
#include "wall/wall_paths.h"

namespace walltool {
namespace {

// Stops the program unless the wall at `path` is there and a regular file.
void RequireWall(const std::string& path, bool mayBeNew) {
  switch (platform::KindOf(path)) {
    case platform::EntryKind::kFile: return;
    case platform::EntryKind::kNone:
      if (mayBeNew) return;
      ToolFailed(kExitNoWall, "no wall: " + platform::VisibleText(path) + " does not exist");
    default: ToolFailed(kExitNotAFile, "not a wall: " + platform::VisibleText(path) + " is not a regular file");
  }
}

}  // namespace

std::string FindWall(const std::string& given, bool mayBeNew) {
  std::string name = given.empty() ? std::string(kWallName) : given;
  if (platform::KindOf(name) == platform::EntryKind::kDirectory) {
    if (name.back() != '/') name += '/';
    name += kWallName;
  }
  std::string path = WallPath(name);
  RequireWall(path, mayBeNew);
  return path;
}

ToolLock::ToolLock(const std::string& wallPath, bool mayBeNew) {
  wall_.emplace(wallPath, LockWatch{kLockSeconds, nullptr}, mayBeNew ? WallWant::kCreated : WallWant::kExisting, file_);
  switch (wall_->State()) {
    case WallHold::kHeld: return;
    case WallHold::kBusy:
      Release();
      ToolFailed(kExitBusy, "the wall is busy: its lock " + platform::VisibleText(BesideWall(wallPath, kLockName)) +
                                " was not had in " + std::to_string(kLockSeconds) + " seconds");
    case WallHold::kNoWall:
      // Removed or replaced by hand while we waited.
      Release();
      RequireWall(wallPath, false);
      ToolFailed(kExitNoWall, "no wall: " + platform::VisibleText(wallPath) + " does not exist");
  }
}

void ToolLock::Release() {
  wall_.reset();
  if (file_.IsOpen()) file_.Close();
}

WallRecords ReadRecords(platform::DosFile& wall) {
  WallRecords wallRecords;
  wallRecords.records.resize(wall.FileSize());
  wallRecords.partialBytes = static_cast<uint32_t>(wall.SizeInBytes() % sizeof(WallEntry));
  // All of it in one read, as the door's reader takes its blocks.
  const uint32_t count = static_cast<uint32_t>(wallRecords.records.size());
  if (count > 0 && wall.ReadAt(0, wallRecords.records.data(), count) != count) platform::RunError(100, wall.Path());
  return wallRecords;
}

WallRecords ReadRecordsLocked(const std::string& path) {
  ToolLock lock(path);
  return ReadRecords(lock.File());
}

}  // namespace walltool
