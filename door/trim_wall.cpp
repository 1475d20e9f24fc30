#include "door/trim_wall.h"

#include <cstdint>
#include <string>

#include "config/record/wall_config.h"
#include "door/utility.h"
#include "door/wall_entry.h"
#include "door/wall_lock.h"
#include "door/wall_paths.h"
#include "platform/files/files.h"

namespace {

struct WallCount {
  uint32_t live = 0;
  uint32_t erased = 0;
};

WallCount CountEntries(platform::DosFile& wall) {
  WallCount count;
  WallEntry entry;
  uint32_t records = wall.FileSize();
  for (uint32_t index = 0; index < records; ++index) {
    wall.Read(&entry);
    if (IsErased(entry))
      ++count.erased;
    else
      ++count.live;
  }
  return count;
}

// Copies the live records, leaving out the oldest `skip` of them.
void CopyNewest(platform::DosFile& wall, platform::DosFile& temp, uint32_t skip) {
  WallEntry entry;
  uint32_t records = wall.FileSize();
  wall.Seek(0);
  for (uint32_t index = 0; index < records; ++index) {
    wall.Read(&entry);
    if (IsErased(entry)) continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    temp.Write(&entry);
  }
}

}  // namespace

void TrimWall() {
  std::string path = WallPath();
  if (!FileExists(path)) return;
  WallLock lock(path);
  if (!FileExists(path)) return;  // removed by hand while we waited

  platform::DosFile wall;
  wall.Reset(path, sizeof(WallEntry));
  WallCount count = CountEntries(wall);
  bool torn = wall.SizeInBytes() % sizeof(WallEntry) != 0;
  uint32_t keep = WallConfig.MaxEntries;
  if (count.erased == 0 && count.live <= keep && !torn) {
    // Already trim: the file stays as it is, and readers on other nodes go
    // on seeing what is appended to it.
    wall.Close();
    return;
  }

  ReplaceWall(path, [&](platform::DosFile& temp) {
    CopyNewest(wall, temp, count.live > keep ? count.live - keep : 0);
    wall.Close();
  });
}

void ReplaceWall(const std::string& path, const std::function<void(platform::DosFile& temp)>& fill) {
  std::string tempPath = BesideWall(path, kTempName);
  platform::DosFile temp;
  temp.Rewrite(tempPath, sizeof(WallEntry));
  platform::TakeModeAndOwner(temp, path);
  fill(temp);
  temp.Flush();
  temp.Close();
  platform::RenameFile(tempPath, path);
}
