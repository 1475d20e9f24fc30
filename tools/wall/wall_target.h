// The wall a command works on, found as the door finds it, and its records
// read whole under the door's wall lock.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wall/wall_entry.h"
#include "wall/wall_lock.h"

namespace walltool {

// How long a command waits for the nodes to let go of the wall.
constexpr unsigned kLockSeconds = 10;

// The real wall file: the one `given` names, or "scrawl.dat" in the
// directory it names, or "scrawl.dat" here when it is empty; found without
// regard to case and followed through links. No wall, or one that is not a
// regular file, ends the program; no wall is fine when `mayBeNew`, for a
// command that creates it.
std::string FindWall(const std::string& given, bool mayBeNew = false);

// The wall's lock, waited for at most kLockSeconds; the program ends when
// it is not had. Release lets it go before the scope ends, so that a
// report is never written while the nodes wait.
class ToolLock {
 public:
  explicit ToolLock(const std::string& wallPath, bool mayBeNew = false);
  void Release() { lock_.reset(); }

 private:
  std::optional<WallLock> lock_;
};

struct WallRecords {
  std::vector<WallEntry> records;  // every whole record, in file order
  uint32_t partialBytes = 0;       // of a record cut short at the end
};

// The records of the wall at `path`, for a caller that holds its lock.
WallRecords ReadRecords(const std::string& path);
// The same with the lock taken and let go again, so that a slow reader of
// the command's output never keeps the nodes waiting.
WallRecords ReadRecordsLocked(const std::string& path);

}  // namespace walltool
