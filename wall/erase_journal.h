// SPDX-License-Identifier: Apache-2.0
// The entries erased since the wall's FTN export last looked, each as it
// was before its mark, so that export can tell the other BBSes of those it
// had sent, whenever the trim drops them. The file stands beside the wall
// only where export made it (with the wall's mode and owner, so that every
// node that may erase may add to it); elsewhere an erase adds nothing.
// It is written and read under the wall's lock, in the wall's directory.
#pragma once
#include <cstdint>

#include "platform/files/files.h"
#include "wall/wall_entry.h"

namespace wall {

constexpr char kErasedName[] = "scrawl.era";
constexpr char kErasedTempName[] = "scrawl.ert";
// The most it holds: a wall of 100,000 entries erased whole between two
// exports. An erase past it is only counted, in one more record, so that
// export and scrawl-wall erase can say how many go untold.
constexpr uint32_t kMostErased = 131072;

// Adds `entry` (or counts it, past kMostErased) when the file is there, a
// regular file and no link; does nothing otherwise.
void NoteErased(const platform::Directory& dir, const WallEntry& entry);

// The journal as export reads it, a record at a time: made first (empty,
// taking the mode and owner of `wall`) where there is none.
class ErasedJournal {
 public:
  ErasedJournal(const platform::Directory& dir, const platform::DosFile& wall);
  ~ErasedJournal();
  ErasedJournal(const ErasedJournal&) = delete;
  ErasedJournal& operator=(const ErasedJournal&) = delete;
  uint32_t Count() const { return count_; }
  // Record `index`, below Count.
  WallEntry At(uint32_t index);
  // The erasures past kMostErased, which it does not hold.
  uint32_t Untold() const { return untold_; }

 private:
  platform::DosFile file_;
  uint32_t count_ = 0, untold_ = 0;
};

// Emptied, once what it held was told.
void ClearErased(const platform::Directory& dir, const platform::DosFile& wall);
// The erasures past kMostErased that the journal counts now; 0 without one.
uint32_t UntoldErasures(const platform::Directory& dir);

}  // namespace wall
