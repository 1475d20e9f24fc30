// The wall a command works on, found as the door finds it, held under the
// door's wall lock as the door holds it, and its records read whole.
#pragma once
#include <cstdint>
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
  HeldWall& Wall() { return *wall_; }
  void Release();

 private:
  platform::DosFile file_;
  std::optional<HeldWall> wall_;
};

struct WallRecords {
  std::vector<WallEntry> records;  // every whole record, in file order
  uint32_t partialBytes = 0;       // of a record cut short at the end
};

// The records of the wall held under its lock.
WallRecords ReadRecords(platform::DosFile& wall);
// The same with the lock taken and let go again, so that a slow reader of
// the command's output never keeps the nodes waiting.
WallRecords ReadRecordsLocked(const std::string& path);

}  // namespace walltool
