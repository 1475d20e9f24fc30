// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/wall_target.h"

#include "platform/files/files.h"
#include "platform/files/trusted_path.h"
#include "platform/end/halt.h"
#include "platform/text/shown_text.h"
#include "tools/wall/wall_tool_exit.h"
#include "wall/wall_paths.h"
#include "wall/wall_reader.h"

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

std::string WallPathOf(const std::string& given) {
  std::string name = given.empty() ? std::string(wall::kWallName) : given;
  if (platform::KindOf(name) == platform::EntryKind::kDirectory) {
    if (name.back() != '/') name += '/';
    name += wall::kWallName;
  }
  // Reached from the home it lies in, by the trust rule: a wall named
  // in a node directory another member made is not worked on.
  if (given.empty()) {
    platform::UseHomeOfCurrentDirectory();
  } else {
    std::string here;
    const std::string whole = !name.starts_with('/') && platform::GetCurrentDir(here) ? here + "/" + name : name;
    platform::SetHome(platform::HomeFor(platform::DirectoryOf(whole)));
    platform::CheckCurrentDirectory();
  }
  return wall::WallPath(name);
}

std::string FindWall(const std::string& given, bool mayBeNew) {
  std::string path = WallPathOf(given);
  RequireWall(path, mayBeNew);
  return path;
}

ToolLock::ToolLock(const std::string& wallPath, bool mayBeNew) {
  const wall::WallWant want = mayBeNew ? wall::WallWant::kCreated : wall::WallWant::kExisting;
  wall_.emplace(wallPath, wall::LockWatch{kLockSeconds, nullptr}, want, file_);
  switch (wall_->State()) {
    case wall::WallHold::kHeld: return;
    case wall::WallHold::kBusy:
      Release();
      ToolFailed(kExitBusy, "the wall is busy: its lock " +
                                platform::VisibleText(wall::BesideWall(wallPath, wall::kLockName)) +
                                " was not had in " + std::to_string(kLockSeconds) + " seconds");
    case wall::WallHold::kNoWall:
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

WallRecords::WallRecords(platform::DosFile& wall)
    : wall_(wall),
      count_(wall.FileSize()),
      partialBytes_(static_cast<uint32_t>(wall.SizeInBytes() % sizeof(wall::WallEntry))),
      block_(std::make_unique<wall::WallEntry[]>(wall::kWallBlockRecords)) {}

const wall::WallEntry& WallRecords::At(uint32_t index) {
  if (index < first_ || index - first_ >= held_) {
    // The block that holds it, so that a walk either way reads each block once.
    first_ = index - index % wall::kWallBlockRecords;
    const uint32_t want = count_ - first_ < wall::kWallBlockRecords ? count_ - first_ : wall::kWallBlockRecords;
    held_ = wall_.ReadAt(first_, block_.get(), want);
    // Counted under the lock: a wall cut shorter since was changed by hand.
    if (index - first_ >= held_) platform::RunError(100, wall_.Path());
  }
  return block_[index - first_];
}

}  // namespace walltool
