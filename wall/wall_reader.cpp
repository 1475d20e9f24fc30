#include "wall/wall_reader.h"

#include "wall/wall_paths.h"

void WallReader::Open() {
  file_.Reset(kWallName, sizeof(WallEntry));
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
