// SPDX-License-Identifier: Apache-2.0
// The wall file as the door uses it: appending a new entry, reading the
// entries in file order, and erasing one in place. Every change is made
// under the wall lock and reaches the disk before the lock is let go; a
// wall whose lock stays busy for a minute is left as it is.
#pragma once
#include <cstdint>

#include "platform/files/files.h"
#include "wall/held_wall.h"
#include "wall/wall_entry.h"
#include "wall/wall_lock.h"

namespace wall {

// Creates an empty wall when there is none and checks that it opens, so
// that a wall that cannot be written fails before the caller types. False
// when the wall stayed busy: the lock not had within the watch.
bool PrepareWall(const LockWatch& watch);
// Adds the entry after the last whole record of the wall as it is now;
// false when the wall stayed busy and nothing was written.
bool AppendEntry(const WallEntry& entry, const LockWatch& watch);
// The same on a wall held under its lock (HeldWall, created when there was
// none): `count` entries in one write, on the disk when it returns.
void AppendHeldEntries(platform::DosFile& wall, const WallEntry* entries, uint32_t count);

// Marks the entry the caller was shown, `seen`, read as record `number`
// (counted from 1). Another node's trim may have moved it meanwhile, so it
// is looked for where it stood and then anywhere else, byte for byte.
enum class EraseResult { kErased, kGone, kBusy };
EraseResult EraseEntry(uint32_t number, const WallEntry& seen, const LockWatch& watch);
// The same on a wall held under its lock; false when the entry is no
// longer on the wall unchanged and nothing was erased. The entry as it was
// goes to the erase journal first, where there is one (erase_journal.h).
bool EraseHeldEntry(HeldWall& wall, uint32_t number, const WallEntry& seen);

}  // namespace wall
