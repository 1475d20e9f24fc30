#include "door/wall_file.h"

#include <cstring>
#include <string>

#include "door/utility.h"
#include "door/wall_lock.h"
#include "door/wall_paths.h"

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

void PrepareWall() {
  std::string path = WallPath();
  WallLock lock(path);
  platform::DosFile wall;
  OpenOrCreate(wall, path);
  wall.Close();
}

void AppendEntry(const WallEntry& entry) {
  std::string path = WallPath();
  WallLock lock(path);
  platform::DosFile wall;
  OpenOrCreate(wall, path);
  // A torn record left by a crash is overwritten rather than built upon,
  // which would put every later record out of step.
  wall.Seek(wall.FileSize());
  wall.Write(&entry);
  wall.Flush();
  wall.Close();
}

void OpenWallForReading(platform::DosFile& wall) { wall.Reset(kWallName, sizeof(WallEntry)); }

bool ReadNextEntry(platform::DosFile& wall, WallEntry& entry) {
  if (wall.FilePos() >= wall.FileSize()) return false;
  wall.Read(&entry);
  return true;
}

bool EraseEntry(uint32_t number, const WallEntry& seen) {
  std::string path = WallPath();
  if (!FileExists(path)) return false;
  WallLock lock(path);
  return EraseHeldEntry(path, number, seen);
}

bool EraseHeldEntry(const std::string& path, uint32_t number, const WallEntry& seen) {
  platform::DosFile wall;
  wall.Reset(path, sizeof(WallEntry));
  uint32_t records = wall.FileSize();
  WallEntry entry;
  if (number >= 1 && number <= records) {
    wall.Seek(number - 1);
    wall.Read(&entry);
    if (SameRecord(entry, seen)) {
      MarkAt(wall, number - 1, entry);
      wall.Close();
      return true;
    }
  }
  // Byte-identical records are indistinguishable, so marking any one of
  // them leaves the same wall.
  wall.Seek(0);
  for (uint32_t index = 0; index < records; ++index) {
    wall.Read(&entry);
    if (SameRecord(entry, seen)) {
      MarkAt(wall, index, entry);
      wall.Close();
      return true;
    }
  }
  wall.Close();
  return false;
}
