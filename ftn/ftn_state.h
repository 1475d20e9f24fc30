// SPDX-License-Identifier: Apache-2.0
// What makes export and import idempotent, kept beside the wall: the
// serials of the entries export sent, those import wrote (with the origin
// line they came with), and the MSGIDs import has seen. Each list keeps
// its newest items up to a bound, so that the file stays small.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace ftn {

constexpr char kStateName[] = "scrawl-ftn.state";
constexpr size_t kMostSerials = 4096;  // sent and imported, each; a wall holds far fewer
constexpr size_t kMostSeen = 20000;    // MSGIDs: more than a tosser's area keeps

// A serial for an entry from its bytes (FNV-1a): the same entry has the
// same serial on every run and after any trim, as nothing else of a
// record stays put.
uint32_t ContentSerial(std::string_view bytes);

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

class State {
 public:
  // Lines it does not know are skipped: a damaged line costs at most a
  // message sent twice, which its MSGID makes every tosser drop.
  void Load(std::string_view text);
  std::string Text() const;

  bool Sent(uint32_t serial) const { return sentSet_.count(serial) != 0; }
  void AddSent(uint32_t serial);
  bool Imported(uint32_t serial) const { return imported_.count(serial) != 0; }
  // The origin line an imported entry came with; empty for others.
  std::string_view ImportedOrigin(uint32_t serial) const;
  void AddImported(uint32_t serial, std::string_view origin);
  bool Seen(std::string_view msgid) const { return seenSet_.count(std::string(msgid)) != 0; }
  void AddSeen(std::string_view msgid);
  const StoredMark& Stored() const { return stored_; }
  void SetStored(const StoredMark& mark) { stored_ = mark; }

 private:
  void LoadStored(std::string_view rest);
  std::deque<uint32_t> sent_;
  std::unordered_set<uint32_t> sentSet_;
  std::deque<uint32_t> importedOrder_;
  std::unordered_map<uint32_t, std::string> imported_;
  std::deque<std::string> seen_;
  std::unordered_set<std::string> seenSet_;
  StoredMark stored_;
};

// The state at `path`; an empty one when there is no file.
State LoadState(const std::string& path);
// Written beside `path`, flushed, renamed over it, and the directory
// flushed, so that the file is whole at every moment and on the disk
// before the caller goes on (a packet removed after it, say).
void SaveState(const std::string& path, const State& state);

}  // namespace ftn
