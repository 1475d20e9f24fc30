// SPDX-License-Identifier: Apache-2.0
#include "wall/wall_reader.h"

#include "wall/wall_paths.h"

namespace wall {

void WallReader::Open() {
  // Found as the writers find it, and opened in its directory: a link of
  // another user put in its place is refused, never read through.
  const std::string path = WallPath();
  platform::Directory dir;
  dir.OpenOf(path);
  if (!file_.ResetIn(dir, WallName(path), sizeof(WallEntry))) platform::NotARegularFile(path);
  next_ = first_ = held_ = 0;
}

const WallEntry* WallReader::Next() {
  if (next_ - first_ >= held_) {
    first_ = next_;
    held_ = file_.ReadAt(next_, block_, kWallBlockRecords);
    if (held_ == 0) return nullptr;
  }
  return &block_[next_++ - first_];
}

}  // namespace wall
