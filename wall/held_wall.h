// SPDX-License-Identifier: Apache-2.0
// The wall for one change, under its lock. The wall's directory is opened
// once and the lock taken in it; the wall is then opened there, never
// through a symbolic link, and only once the name is seen to stand for the
// very file opened (device and inode) is anything done to it. A name that
// a member of the wall's group turned into a link, or into another file,
// while the lock was waited for is let go of and found again from the
// start, where the rule on links decides: so nothing is ever written to a
// file other than the wall that was checked.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/files/files.h"
#include "wall/wall_lock.h"

namespace wall {

enum class WallWant { kExisting, kCreated };
enum class WallHold { kHeld, kBusy, kNoWall };

class HeldWall {
 public:
  // `wallPath` is the real wall as RegularWallPath gives it; `file` is
  // where the wall is opened, the caller's so that it may outlive the hold
  // (the trim lets go of a replaced wall later). kExisting makes no wall
  // and no lock where there is no wall.
  HeldWall(std::string wallPath, const LockWatch& watch, WallWant want, platform::DosFile& file);
  HeldWall(const HeldWall&) = delete;
  HeldWall& operator=(const HeldWall&) = delete;

  // kBusy: the lock was not had within the watch; kNoWall: kExisting found
  // none. Only kHeld has the file open.
  WallHold State() const { return state_; }
  platform::DosFile& File() { return file_; }
  // The wall's directory, held open since before the lock was taken.
  const platform::Directory& Dir() const { return lock_->Dir(); }

  // The trim's way of writing the wall: `fill` writes the new wall's
  // records into a temporary file beside it, which takes the held wall's
  // mode and owner and replaces it by one rename in the same directory.
  // The old wall stays open in `file`.
  void Replace(const std::function<void(platform::DosFile& temp)>& fill);

 private:
  bool Open(WallWant want);
  std::optional<WallLock> lock_;
  platform::DosFile& file_;
  std::string path_;
  WallHold state_ = WallHold::kBusy;
};

}  // namespace wall
