// SPDX-License-Identifier: Apache-2.0
// The entries erased since the wall's FTN export last looked, each as it
// was before its mark, so that export can tell the other BBSes of those it
// had sent, whenever the trim drops them. The file stands beside the wall
// only where export made it (with the wall's mode and owner, so that every
// node that may erase may add to it); elsewhere an erase adds nothing.
// It is written and read under the wall's lock, in the wall's directory.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/files/files.h"
#include "wall/wall_entry.h"

namespace wall {

constexpr char kErasedName[] = "scrawl.era";
constexpr char kErasedTempName[] = "scrawl.ert";
// The most it holds: an erase past it is not told.
constexpr uint32_t kMostErased = 4096;

// Adds `entry` when the file is there, a regular file and no link, and
// holds fewer than kMostErased; does nothing otherwise.
void NoteErased(const platform::Directory& dir, const WallEntry& entry);
// Its entries, the file made first (empty, taking the mode and owner of
// `wall`) where there is none.
std::vector<WallEntry> TakeErased(const platform::Directory& dir, const platform::DosFile& wall);
// Emptied, once what it held was told.
void ClearErased(const platform::Directory& dir, const platform::DosFile& wall);

}  // namespace wall
