// SPDX-License-Identifier: Apache-2.0
#include "wall/erase_journal.h"

#include <charconv>
#include <string>

namespace wall {

namespace {

// The record after the last one held: how many erasures it had no room for.
constexpr std::string_view kPastMark = "<PAST>";

// The kind is looked up by name before anything is opened, so a missing journal, a directory or a
// link all give false.
bool IsJournal(const platform::Directory& dir) {
  return platform::KindOf(dir.PathOf(dir.Find(kErasedName))) == platform::EntryKind::kFile;
}

// The fill writes no records, so the file put in place has none.
void MakeEmpty(const platform::Directory& dir, const platform::DosFile& wall) {
  platform::ReplaceFile(dir, kErasedName, kErasedTempName, sizeof(WallEntry), wall, [](platform::DosFile&) {});
}

// A link put in its place is not followed.
bool Open(const platform::Directory& dir, platform::DosFile& journal) {
  return IsJournal(dir) && journal.ResetIn(dir, kErasedName, sizeof(WallEntry));
}

// Gives 0 unless a record stands at index kMostErased and carries the mark; its count is the
// decimal text in the first line.
uint32_t PastCount(platform::DosFile& journal) {
  WallEntry past{};
  uint32_t n = 0;
  if (journal.FileSize() <= kMostErased || journal.ReadAt(kMostErased, &past, 1) != 1 || past.Author != kPastMark)
    return 0;
  const std::string_view text = past.Lines[0].View();
  // Text that does not start with a digit leaves n at 0.
  std::from_chars(text.data(), text.data() + text.size(), n);
  return n;
}

}  // namespace

void NoteErased(const platform::Directory& dir, const WallEntry& entry) {
  platform::DosFile journal;
  if (!Open(dir, journal)) return;
  // Entries take indexes 0 to 131071; index 131072 is kept for the count.
  if (uint32_t count = journal.FileSize(); count < kMostErased) {
    journal.Seek(count);
    journal.Write(&entry);
  } else {
    WallEntry past{};
    past.Author = kPastMark;
    // The first erasure past the limit finds no such record and writes "1", the next reads that
    // and writes "2" over it, so the file stops growing at 131073 records.
    past.Lines[0] = std::to_string(PastCount(journal) + 1);
    journal.Seek(kMostErased);
    journal.Write(&past);
  }
  // On the disk before the caller marks the entry on the wall.
  journal.Flush();
  journal.Close();
}

ErasedJournal::ErasedJournal(const platform::Directory& dir, const platform::DosFile& wall) {
  if (!Open(dir, file_)) {
    MakeEmpty(dir, wall);
    return;
  }
  count_ = file_.FileSize();
  // The counting record is no entry, so Count leaves it out.
  if (count_ > kMostErased) {
    untold_ = PastCount(file_);
    count_ = kMostErased;
  }
}

ErasedJournal::~ErasedJournal() {
  // Not open when the constructor had to make the journal.
  if (file_.IsOpen()) file_.Close();
}

WallEntry ErasedJournal::At(uint32_t index) {
  WallEntry entry{};
  // Read under the wall's lock; a record that does not read tells nothing.
  if (file_.ReadAt(index, &entry, 1) != 1) entry.Author = KillMark;
  return entry;
}

void ClearErased(const platform::Directory& dir, const platform::DosFile& wall) { MakeEmpty(dir, wall); }

uint32_t UntoldErasures(const platform::Directory& dir) {
  platform::DosFile journal;
  if (!Open(dir, journal)) return 0;
  const uint32_t untold = PastCount(journal);
  journal.Close();
  return untold;
}

}  // namespace wall
