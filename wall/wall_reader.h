// SPDX-License-Identifier: Apache-2.0
// The wall read in blocks, as the reading screen and its search go through
// it: one system call brings many records, and the records other nodes
// append meanwhile are read too.
#pragma once
#include <cstdint>

#include "platform/files/files.h"
#include "wall/wall_entry.h"

namespace wall {

// Records read ahead at a time: 64 KiB, a handful of system calls for a
// wall of thousands of entries and little beside a visit's memory.
constexpr uint32_t kWallBlockRecords = 80;

class WallReader {
 public:
  // The real wall behind "scrawl.dat", from its first record.
  void Open();
  // The next whole record, valid until the next call; null at the end. A
  // torn last record (a size that is not a whole number of records) counts
  // as absent.
  const WallEntry* Next();
  // Drops what was read ahead, so that the next record comes from the file
  // as it stands then: after a wait for the caller, in which other nodes
  // may have erased or added entries.
  void ReadAfresh() { held_ = 0; }
  // The next record is read ahead already: Next reads nothing from the file.
  bool HoldsNext() const { return next_ - first_ < held_; }
  void Close() { file_.Close(); }

 private:
  platform::DosFile file_;
  uint32_t next_ = 0;   // the file's record number of the next record
  uint32_t first_ = 0;  // the file's record number of block_[0]
  uint32_t held_ = 0;   // records in block_
  WallEntry block_[kWallBlockRecords];
};

}  // namespace wall
