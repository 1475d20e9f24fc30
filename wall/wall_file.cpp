#include "wall/wall_file.h"

#include <cstring>
#include <string>

#include "wall/wall_lock.h"
#include "wall/wall_paths.h"
#include "wall/wall_reader.h"

namespace {

// Under the lock, so that two nodes creating the wall at once cannot
// truncate what the other has already written. A wall that exists but
// cannot be opened fails here rather than being created anew, empty.
void OpenOrCreate(platform::DosFile& wall, const std::string& path) {
  if (platform::EntryExists(path))
    wall.Reset(path, sizeof(WallEntry));
  else
    wall.Rewrite(path, sizeof(WallEntry));
}

bool SameRecord(const WallEntry& a, const WallEntry& b) { return std::memcmp(&a, &b, sizeof(WallEntry)) == 0; }

void MarkAt(platform::DosFile& wall, uint32_t index, WallEntry& entry) {
  entry.Author = KillMark;
  wall.Seek(index);
  wall.Write(&entry);
  wall.Flush();
}

}  // namespace

bool PrepareWall(const LockWatch& watch) {
  std::string path = WallPath();
  WallLock lock(path, watch);
  if (!lock.Held()) return false;
  platform::DosFile wall;
  OpenOrCreate(wall, path);
  wall.Close();
  return true;
}

bool AppendEntry(const WallEntry& entry, const LockWatch& watch) {
  std::string path = WallPath();
  WallLock lock(path, watch);
  if (!lock.Held()) return false;
  AppendHeldEntries(path, &entry, 1);
  return true;
}

void AppendHeldEntries(const std::string& path, const WallEntry* entries, uint32_t count) {
  platform::DosFile wall;
  OpenOrCreate(wall, path);
  // A torn record left by a crash is overwritten rather than built upon,
  // which would put every later record out of step.
  wall.Seek(wall.FileSize());
  wall.WriteRecords(entries, count);
  wall.Flush();
  wall.Close();
}

EraseResult EraseEntry(uint32_t number, const WallEntry& seen, const LockWatch& watch) {
  std::string path = WallPath();
  if (!platform::CanOpenForReading(path)) return EraseResult::kGone;
  WallLock lock(path, watch);
  if (!lock.Held()) return EraseResult::kBusy;
  return EraseHeldEntry(path, number, seen) ? EraseResult::kErased : EraseResult::kGone;
}

bool EraseHeldEntry(const std::string& path, uint32_t number, const WallEntry& seen) {
  platform::DosFile wall;
  wall.Reset(path, sizeof(WallEntry));
  WallEntry entry;
  if (number >= 1 && wall.ReadAt(number - 1, &entry, 1) == 1 && SameRecord(entry, seen)) {
    MarkAt(wall, number - 1, entry);
    wall.Close();
    return true;
  }
  // Byte-identical records are indistinguishable, so marking any one of
  // them leaves the same wall.
  WallEntry block[kWallBlockRecords];
  uint32_t first = 0;
  while (uint32_t held = wall.ReadAt(first, block, kWallBlockRecords)) {
    for (uint32_t i = 0; i < held; ++i) {
      if (!SameRecord(block[i], seen)) continue;
      MarkAt(wall, first + i, block[i]);
      wall.Close();
      return true;
    }
    first += held;
  }
  wall.Close();
  return false;
}
