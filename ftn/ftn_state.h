// SPDX-License-Identifier: Apache-2.0
// What makes export and import idempotent, kept beside the wall. For
// export: the place and identity of the newest entry it sent (everything
// of this system after it on the wall is new, whatever a trim dropped
// before it), the serials of the sent entries still on the wall (to tell
// which erased entry was sent), and the serials moved on past a taken one.
// For import: that it ran, the MSGIDs it has seen with the entry each
// became, where it left the wall, the origin lines of the entries it
// wrote, where it stands in the stored messages and in a packet it kept.
// Every list is bounded, so that the file stays small however large the
// wall or the area.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ftn/ftn_id_set.h"

namespace ftn {

constexpr char kStateName[] = "scrawl-ftn.state";
constexpr size_t kMostImported = 4096;  // origin lines of the newest entries import wrote
// MSGIDs with their entries: a wall of 100,000 imported entries and more,
// about 4 MB of state at most.
constexpr size_t kMostSeen = 120000;
// What one run holds before it forgets: a run that reads again more than
// the state remembered, over several packets, forgets none of what it
// will still look for as each packet is saved.
constexpr size_t kMostSeenInRun = 2 * kMostSeen;
constexpr size_t kMostSent = 262144;    // sent entries still on the wall
constexpr size_t kMostKept = 64;        // packets kept for a later run
// The largest state file read: far more than the bounds above make.
constexpr uint64_t kMostStateBytes = 8u << 20;

// Digests of bytes: the 32-bit one (FNV-1a) is the MSGID serial of an
// entry; the 64-bit one, taken a word at a time, what tells two entries
// or two MSGIDs apart.
uint32_t ContentSerial(std::string_view bytes);
uint64_t ContentId(std::string_view bytes);
// The same digest taken on over more bytes.
uint64_t ContentId(uint64_t id, std::string_view more);

// The stored message import read last in a tosser's *.MSG directory, and
// its MSGID (or digest): while that message still stands under that
// number, only higher numbers can be new, as a tosser numbers on from its
// highest; once the tosser renumbers (packs) the directory, it is gone
// and every message is looked at again.
struct StoredMark {
  uint32_t number = 0;  // 0: none yet
  std::string key;
  bool operator==(const StoredMark&) const = default;
};

// The newest entry export sent: its record number then and its identity.
struct SentMark {
  uint32_t index = 0;
  uint64_t id = 0;  // 0: nothing sent yet
  bool operator==(const SentMark&) const = default;
};

// Where import left the wall: its record count then, and the identity of
// its last record (of its date and lines, which an erase leaves as they
// were), found again wherever a trim moved it.
// What stands after it was appended since: by callers, or by a run killed
// before it saved the state.
struct WallMark {
  uint32_t count = 0;  // 0: an empty wall, or none known
  uint64_t id = 0;
  bool operator==(const WallMark&) const = default;
};

// A packet import kept because some of its messages were left for a later
// run: its first `handled` messages are done.
struct KeptPacket {
  std::string name;
  uint64_t bytes = 0;
  uint32_t handled = 0;
};

class State {
 public:
  // Lines it does not know are skipped: a damaged line costs at most a
  // message sent twice, which its MSGID makes every tosser drop. The
  // lines of the older state (a list of sent serials, MSGIDs as text) are
  // read too.
  void Load(std::string_view text);
  std::string Text() const;

  // Export's side.
  const SentMark& Mark() const { return mark_; }
  void SetMark(const SentMark& mark) { Change(mark_, mark); }
  bool WasSent(uint32_t serial) const;
  // Sorted and distinct; at most kMostSent are kept, the first dropped.
  void SetSent(std::vector<uint32_t> serials);
  const std::vector<uint32_t>& SentSerials() const { return sent_; }
  // The serial an entry was given in place of its taken digest.
  bool MovedSerial(uint64_t id, uint32_t& serial) const;
  void SetMoved(std::unordered_map<uint64_t, uint32_t> moved) { Change(moved_, std::move(moved)); }

  // Import's side. Whether an import ever ran with this state: without
  // one, import takes the area as seen, whichever command wrote the state.
  bool ImportBegun() const { return importBegun_; }
  void BeginImport() { Change(importBegun_, true); }
  const WallMark& Wall() const { return wall_; }
  void SetWall(const WallMark& mark) { Change(wall_, mark); }
  // A MSGID is kept as its ContentId, with the digest of the entry it
  // became (EntryKey; 0 for none).
  bool Seen(std::string_view msgid) const { return SeenId(ContentId(msgid)); }
  bool SeenId(uint64_t id) const { return seenSet_.Contains(id); }
  void AddSeen(std::string_view msgid);
  // A MSGID seen before keeps its place and its entry.
  void AddSeenId(uint64_t id, uint64_t entry = 0);
  // Forgets the oldest past `most`. Not done as they are added, so that a
  // run reading an area again in its order does not push out the next
  // MSGID it will look for; the text keeps the newest kMostSeen whatever
  // is held.
  void TrimSeen(size_t most = kMostSeen);
  size_t SeenCount() const { return seen_.size(); }
  // The entries the MSGIDs (ContentIds) among `msgids` became, where known.
  std::vector<uint64_t> EntriesOf(const IdSet& msgids) const;
  // An entry import wrote: the digest of its author, date and lines, the
  // ContentId of the MSGID it came with (0 for none) and its origin line.
  void AddImported(uint64_t key, uint64_t msgid, std::string_view origin);
  // The origin line the entry of that digest came with; empty for others.
  std::string_view ImportedOrigin(uint64_t key) const;
  const StoredMark& Stored() const { return stored_; }
  void SetStored(const StoredMark& mark) { Change(stored_, mark); }
  // The kept packet of that name and size, or null.
  const KeptPacket* Kept(std::string_view name, uint64_t bytes) const;
  // Counts every change, so that a caller can tell whether to save.
  uint64_t Changes() const { return changes_; }
  // `handled` 0 forgets it.
  void SetKept(std::string_view name, uint64_t bytes, uint32_t handled);
  // Forgets the kept packets whose names are not among `names`.
  void KeepOnly(const std::vector<std::string>& names);

 private:
  struct Imported {
    uint64_t key;
    uint64_t msgid;
    std::string origin;
  };
  template <typename T>
  void Change(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    ++changes_;
  }
  void LoadLine(std::string_view kind, std::string_view rest);
  void AddImportedRecord(uint64_t key, uint64_t msgid, std::string_view origin);
  // The lookup by entry, made again once records changed.
  void Index() const;

  SentMark mark_;
  std::vector<uint32_t> sent_;  // sorted
  std::unordered_map<uint64_t, uint32_t> moved_;
  bool importBegun_ = false;
  WallMark wall_;
  // Oldest first, each MSGID beside its entry.
  std::deque<uint64_t> seen_, seenEntries_;
  IdSet seenSet_;
  // The newest kMostImported, oldest first from `importedFirst_` on: a
  // ring, whose records and their texts are used again.
  std::vector<Imported> imported_;
  size_t importedFirst_ = 0;
  mutable bool indexed_ = true;
  mutable std::unordered_map<uint64_t, size_t> importedByKey_;  // the newest record of each
  uint64_t changes_ = 0;
  StoredMark stored_;
  std::vector<KeptPacket> kept_;
  std::string sentText_, seenText_, seenEntriesText_;  // packed lines being read
};

// Whether a state file was there, and why one that is there was not read
// (a link, another user's file: platform::ReadOwnedFile), empty when it was.
struct StateFile {
  bool found = false;
  std::string refused;
};
// The state at `path`; an empty one when there is no file or one that is
// refused, which `file` then tells.
State LoadState(const std::string& path, StateFile* file = nullptr);
// Written beside `path`, flushed, renamed over it, and the directory
// flushed, so that the file is whole at every moment and on the disk
// before the caller goes on (a packet removed after it, say).
void SaveState(const std::string& path, const State& state);

}  // namespace ftn
