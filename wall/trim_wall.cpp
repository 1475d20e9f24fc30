// SPDX-License-Identifier: Apache-2.0
#include "wall/trim_wall.h"

#include <cstdint>
#include <string>

#include "platform/files/files.h"
#include "platform/end/halt.h"
#include "wall/held_wall.h"
#include "wall/wall_entry.h"
#include "wall/wall_paths.h"
#include "wall/wall_reader.h"

namespace wall {

namespace {

// The wall a trim replaced, still open: letting go of its last reference
// frees its blocks, which on a large wall takes longer than the trim.
platform::DosFile oldWall;

// The first record of the part of the wall a trim keeps, found from the
// end: all records from there on are the newest `keep` live entries and
// the erased ones among them. `erased` tells whether an erased record
// stands in that part.
uint32_t KeptFrom(platform::DosFile& wall, uint32_t records, uint32_t keep, WallEntry* block, bool& erased) {
  uint32_t from = records;
  uint32_t live = 0;
  erased = false;
  while (from > 0 && live < keep) {
    uint32_t count = from < kWallBlockRecords ? from : kWallBlockRecords;
    if (wall.ReadAt(from - count, block, count) != count) platform::RunError(100, wall.Path());
    for (uint32_t i = count; i > 0 && live < keep; --i, --from) {
      if (IsErased(block[i - 1]))
        erased = true;
      else
        ++live;
    }
  }
  return from;
}

// Copies the live records from `from` to the end, in their order.
void CopyLive(platform::DosFile& wall, uint32_t from, uint32_t records, WallEntry* block, platform::DosFile& temp) {
  while (from < records) {
    uint32_t count = records - from < kWallBlockRecords ? records - from : kWallBlockRecords;
    if (wall.ReadAt(from, block, count) != count) platform::RunError(100, wall.Path());
    uint32_t live = 0;
    for (uint32_t i = 0; i < count; ++i)
      if (!IsErased(block[i])) block[live++] = block[i];
    if (live > 0) temp.WriteRecords(block, live);
    from += count;
  }
}

}  // namespace

void TrimWall(uint32_t keep, const LockWatch& watch) {
  // A wall that stays busy is tidied by the next trim.
  HeldWall held(WallPath(), watch, WallWant::kExisting, oldWall);
  if (held.State() != WallHold::kHeld) return;
  // The wall stays open in oldWall when it was replaced.
  if (!TrimHeldWall(held, keep)) oldWall.Close();
}

bool TrimHeldWall(HeldWall& held, uint32_t keep) {
  platform::DosFile& wall = held.File();
  uint32_t records = wall.FileSize();
  bool torn = wall.SizeInBytes() % sizeof(WallEntry) != 0;
  // On the stack, where the reading screen's block was: no memory of its own.
  WallEntry block[kWallBlockRecords];
  bool erased;
  uint32_t from = KeptFrom(wall, records, keep, block, erased);
  // Already trim: the file stays as it is, and readers on other nodes go on
  // seeing what is appended to it.
  if (from == 0 && !erased && !torn) return false;
  held.Replace([&](platform::DosFile& temp) { CopyLive(wall, from, records, block, temp); });
  return true;
}

void ReleaseOldWall() {
  if (oldWall.IsOpen()) oldWall.Close();
}

}  // namespace wall
