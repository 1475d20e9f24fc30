// SPDX-License-Identifier: Apache-2.0
// The wall a command works on, found as the door finds it, held under the
// door's wall lock as the door holds it, and its records read a block at
// a time.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "wall/held_wall.h"
#include "wall/wall_entry.h"

namespace walltool {

// How long a command waits for the nodes to let go of the wall.
constexpr unsigned kLockSeconds = 10;

// The real wall file: the one `given` names, or "scrawl.dat" in the
// directory it names, or "scrawl.dat" here when it is empty; found without
// regard to case and followed through links. No wall, or one that is not a
// regular file, ends the program; no wall is fine when `mayBeNew`, for a
// command that creates it.
std::string FindWall(const std::string& given, bool mayBeNew = false);
// Where that wall is, or would be, whatever stands there (nothing ends the
// program but a link the trust rule does not follow).
std::string WallPathOf(const std::string& given);

// The wall held under its lock, waited for at most kLockSeconds; the
// program ends when it is not had, or when the wall is gone meanwhile.
// Release lets go before the scope ends, so that a report is never written
// while the nodes wait.
class ToolLock {
 public:
  // A wall that is not there yet is created when `mayBeNew`.
  explicit ToolLock(const std::string& wallPath, bool mayBeNew = false);
  ToolLock(const ToolLock&) = delete;
  ToolLock& operator=(const ToolLock&) = delete;

  // The wall as it was opened under the lock; every read and write of the
  // command goes to it.
  platform::DosFile& File() { return file_; }
  wall::HeldWall& Wall() { return *wall_; }
  void Release();
  // Lets the nodes go on while the file stays open for reading: what was
  // counted under the lock stays whole.
  void KeepOnlyTheFile() { wall_.reset(); }

 private:
  platform::DosFile file_;
  std::optional<wall::HeldWall> wall_;
};

// The wall's records as a command reads them: from the wall held open, a
// block at a time, so that a wall of any size takes the memory of one
// block. They are counted when it is made; what nodes append later is not
// read, and a trim that replaces the wall meanwhile leaves the file open
// here as it was.
class WallRecords {
 public:
  explicit WallRecords(platform::DosFile& wall);
  WallRecords(const WallRecords&) = delete;
  WallRecords& operator=(const WallRecords&) = delete;

  uint32_t Count() const { return count_; }
  uint32_t PartialBytes() const { return partialBytes_; }
  // Record `index` (from 0, below Count); valid until the next call.
  const wall::WallEntry& At(uint32_t index);

 private:
  platform::DosFile& wall_;
  uint32_t count_ = 0;
  uint32_t partialBytes_ = 0;
  uint32_t first_ = 0;  // the record number of block_[0]
  uint32_t held_ = 0;   // records in block_
  std::unique_ptr<wall::WallEntry[]> block_;
};

// Which records a listing or an export goes through, in file order: from
// record `from` on, the erased ones only when `erased`.
struct Chosen {
  uint32_t from = 0;
  bool erased = false;

  // `each(index, entry)` for every chosen record.
  template <typename Each>
  void ForEach(WallRecords& wall, Each each) const {
    for (uint32_t index = from; index < wall.Count(); ++index) {
      const wall::WallEntry& entry = wall.At(index);
      if (erased || !wall::IsErased(entry)) each(index, entry);
    }
  }
};

}  // namespace walltool
