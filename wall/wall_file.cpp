// SPDX-License-Identifier: Apache-2.0
#include "wall/wall_file.h"

#include <cstring>
#include <string>

#include "wall/erase_journal.h"
#include "wall/held_wall.h"
#include "wall/wall_paths.h"
#include "wall/wall_reader.h"

namespace wall {

namespace {

bool SameRecord(const WallEntry& a, const WallEntry& b) { return std::memcmp(&a, &b, sizeof(WallEntry)) == 0; }

// Noted before it is marked: a crash between the two leaves the entry on
// the wall, which the journal's reader sees, rather than an erase untold.
void MarkAt(HeldWall& held, uint32_t index, WallEntry& entry) {
  NoteErased(held.Dir(), entry);
  entry.Author = KillMark;
  platform::DosFile& wall = held.File();
  wall.Seek(index);
  wall.Write(&entry);
  wall.Flush();
}

}  // namespace

// The wall is created under the lock, so that two nodes creating it at
// once cannot truncate what the other has already written; one that exists
// but cannot be opened fails here rather than being created anew, empty.
bool PrepareWall(const LockWatch& watch) {
  platform::DosFile file;
  HeldWall wall(WallPath(), watch, WallWant::kCreated, file);
  if (wall.State() != WallHold::kHeld) return false;
  file.Close();
  return true;
}

bool AppendEntry(const WallEntry& entry, const LockWatch& watch) {
  platform::DosFile file;
  HeldWall wall(WallPath(), watch, WallWant::kCreated, file);
  if (wall.State() != WallHold::kHeld) return false;
  AppendHeldEntries(file, &entry, 1);
  file.Close();
  return true;
}

void AppendHeldEntries(platform::DosFile& wall, const WallEntry* entries, uint32_t count) {
  // A torn record left by a crash is overwritten rather than built upon,
  // which would put every later record out of step.
  wall.Seek(wall.FileSize());
  wall.WriteRecords(entries, count);
  wall.Flush();
}

EraseResult EraseEntry(uint32_t number, const WallEntry& seen, const LockWatch& watch) {
  platform::DosFile file;
  HeldWall wall(WallPath(), watch, WallWant::kExisting, file);
  if (wall.State() == WallHold::kNoWall) return EraseResult::kGone;
  if (wall.State() == WallHold::kBusy) return EraseResult::kBusy;
  bool erased = EraseHeldEntry(wall, number, seen);
  file.Close();
  return erased ? EraseResult::kErased : EraseResult::kGone;
}

bool EraseHeldEntry(HeldWall& held, uint32_t number, const WallEntry& seen) {
  platform::DosFile& wall = held.File();
  WallEntry entry;
  if (number >= 1 && wall.ReadAt(number - 1, &entry, 1) == 1 && SameRecord(entry, seen)) {
    MarkAt(held, number - 1, entry);
    return true;
  }
  // Byte-identical records are indistinguishable, so marking any one of
  // them leaves the same wall.
  WallEntry block[kWallBlockRecords];
  uint32_t first = 0;
  while (uint32_t read = wall.ReadAt(first, block, kWallBlockRecords)) {
    for (uint32_t i = 0; i < read; ++i) {
      if (!SameRecord(block[i], seen)) continue;
      MarkAt(held, first + i, block[i]);
      return true;
    }
    first += read;
  }
  return false;
}

}  // namespace wall
