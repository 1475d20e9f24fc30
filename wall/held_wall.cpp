// SPDX-License-Identifier: Apache-2.0
#include "wall/held_wall.h"

#include "platform/end/halt.h"
#include "wall/wall_entry.h"
#include "wall/wall_paths.h"

namespace wall {

namespace {

// Walls found again after a swap before the hold gives up: a trim of
// another node replaces the wall at most once while it holds the lock.
constexpr int kAttempts = 4;

}  // namespace

HeldWall::HeldWall(std::string wallPath, const LockWatch& watch, WallWant want, platform::DosFile& file)
    : file_(file), path_(std::move(wallPath)) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (want == WallWant::kExisting && !platform::CanOpenForReading(path_)) {
      state_ = WallHold::kNoWall;
      return;
    }
    lock_.emplace(path_, watch);
    if (!lock_->Held()) {
      lock_.reset();
      state_ = WallHold::kBusy;
      return;
    }
    if (want == WallWant::kExisting && !platform::CanOpenForReading(path_)) {
      // Removed by hand while we waited.
      lock_.reset();
      state_ = WallHold::kNoWall;
      return;
    }
    if (Open(want)) {
      state_ = WallHold::kHeld;
      return;
    }
    lock_.reset();
    // Found again from its name: a link of another user in a shared
    // directory ends the program here, a trusted one is followed.
    path_ = RegularWallPath(path_);
  }
  platform::NotARegularFile(path_);
}

bool HeldWall::Open(WallWant want) {
  const platform::Directory& dir = lock_->Dir();
  const std::string name = WallName(path_);
  const bool opened = want == WallWant::kCreated ? file_.OpenOrCreateIn(dir, name, sizeof(WallEntry))
                                                 : file_.ResetIn(dir, name, sizeof(WallEntry));
  if (opened && dir.Names(name, file_)) return true;
  if (file_.IsOpen()) file_.Close();
  return false;
}

void HeldWall::Replace(const std::function<void(platform::DosFile& temp)>& fill) {
  platform::ReplaceFile(lock_->Dir(), WallName(path_), kTempName, sizeof(WallEntry), file_, fill);
}

}  // namespace wall
