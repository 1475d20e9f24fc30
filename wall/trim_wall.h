// SPDX-License-Identifier: Apache-2.0
// The upkeep of the wall at the end of a door run: erased entries leave the
// file and at most `keep` of the newest live ones stay, in their order.
#pragma once
#include <cstdint>

#include "wall/held_wall.h"
#include "wall/wall_lock.h"

namespace wall {

// The new wall is written beside the real one, flushed, and put in place by
// one rename, so that the wall is whole at every moment; other nodes wait
// on the wall lock meanwhile. A wall whose lock is not had within the
// watch is left as it is.
void TrimWall(uint32_t keep, const LockWatch& watch);
// The same on a wall held under its lock, for a program that does more in
// that hold (the sysop's tools): false when it was trim already and was
// left as it is. The replaced wall stays open in the hold's file.
bool TrimHeldWall(HeldWall& held, uint32_t keep);
// Keeps every live entry: only the erased ones and a torn last record go.
constexpr uint32_t kKeepAll = UINT32_MAX;
// Lets go of the wall a trim replaced, once the caller no longer waits:
// freeing a large file's blocks is the slowest part of replacing it. The
// end of the program does the same.
void ReleaseOldWall();

}  // namespace wall
