#include "tools/wall/wall_erase.h"

#include <algorithm>

#include "tools/wall/wall_listing.h"
#include "tools/wall/wall_tool_exit.h"
#include "wall/wall_file.h"

namespace walltool {

int EraseEntries(const std::string& path, const std::vector<uint32_t>& numbers, std::string& out) {
  std::vector<uint32_t> wanted = numbers;
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

  ToolLock lock(path);
  WallRecords wall = ReadRecords(lock.File());
  uint32_t records = static_cast<uint32_t>(wall.records.size());
  if (uint32_t missing = MissingEntry(records, wanted); missing != 0) {
    lock.Release();
    RequireEntry(records, missing);
  }
  std::vector<uint32_t> erased;
  for (uint32_t number : wanted) {
    const WallEntry& seen = wall.records[number - 1];
    if (IsErased(seen)) {
      out += "#" + std::to_string(number) + " was erased already\n";
      continue;
    }
    // Under the lock the entry stands where it was read; the door's check
    // of it is kept all the same.
    if (!EraseHeldEntry(lock.File(), number, seen)) {
      lock.Release();
      ToolFailed(kExitNoWall, "entry #" + std::to_string(number) + " changed or gone: not erased");
    }
    erased.push_back(number - 1);
  }
  lock.Release();
  if (!erased.empty()) {
    out += "erased:\n";
    ListEntries(wall, erased, Charset::kUtf8, out);
  }
  return kExitOk;
}

}  // namespace walltool
