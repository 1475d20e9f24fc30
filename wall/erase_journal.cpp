// SPDX-License-Identifier: Apache-2.0
#include "wall/erase_journal.h"

namespace wall {

namespace {

bool IsJournal(const platform::Directory& dir) {
  return platform::KindOf(dir.PathOf(dir.Find(kErasedName))) == platform::EntryKind::kFile;
}

void MakeEmpty(const platform::Directory& dir, const platform::DosFile& wall) {
  platform::ReplaceFile(dir, kErasedName, kErasedTempName, sizeof(WallEntry), wall, [](platform::DosFile&) {});
}

}  // namespace

void NoteErased(const platform::Directory& dir, const WallEntry& entry) {
  if (!IsJournal(dir)) return;
  platform::DosFile journal;
  // A link put in its place is not followed.
  if (!journal.ResetIn(dir, kErasedName, sizeof(WallEntry))) return;
  if (uint32_t count = journal.FileSize(); count < kMostErased) {
    journal.Seek(count);
    journal.Write(&entry);
    journal.Flush();
  }
  journal.Close();
}

std::vector<WallEntry> TakeErased(const platform::Directory& dir, const platform::DosFile& wall) {
  std::vector<WallEntry> erased;
  if (!IsJournal(dir)) {
    MakeEmpty(dir, wall);
    return erased;
  }
  platform::DosFile journal;
  if (!journal.ResetIn(dir, kErasedName, sizeof(WallEntry))) {
    MakeEmpty(dir, wall);
    return erased;
  }
  uint32_t count = journal.FileSize();
  if (count > kMostErased) count = kMostErased;
  erased.resize(count);
  if (count > 0) erased.resize(journal.ReadAt(0, erased.data(), count));
  journal.Close();
  return erased;
}

void ClearErased(const platform::Directory& dir, const platform::DosFile& wall) { MakeEmpty(dir, wall); }

}  // namespace wall
