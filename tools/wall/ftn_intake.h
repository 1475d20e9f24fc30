// SPDX-License-Identifier: Apache-2.0
// One run of ftn import as it takes the area's messages in, one at a time,
// under the wall's lock held from start to end: which message is one the
// wall already has, which is left for a later run, what an erase notice
// erases, and the entries appended a batch at a time, so that a packet of
// any size takes the memory of one batch.
//
// A message with a MSGID is one the wall has when that MSGID was seen, or
// when its entry's author, date and lines equal an entry appended after
// the place where the state last left the wall, which no other message of
// the run matched: what a run killed before it saved the state leaves. A
// message without one is had when its entry equals, in the same way, an
// entry that stood anywhere on the wall before the run. A digest only
// picks the entries compared. So two messages with different MSGIDs are
// two entries, whatever their text, in one run or in two.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ftn/ftn_echomail.h"
#include "ftn/ftn_id_set.h"
#include "ftn/ftn_state.h"
#include "tools/wall/ftn_settings.h"
#include "tools/wall/wall_target.h"

namespace walltool {

// A message's key in the seen list: its MSGID, or "-" and a digest of the
// message for one without.
std::string MessageKey(std::string_view from, std::string_view dateTime, std::string_view body,
                       const ftn::EchoIn& text);

class Intake {
 public:
  // The wall held (made when there is none) and the state read under its
  // lock. `fromStart` takes messages seen before again, and as many of
  // one system as the area holds.
  Intake(const std::string& wallPath, const FtnSettings& settings, bool fromStart);
  Intake(const Intake&) = delete;
  Intake& operator=(const Intake&) = delete;

  ftn::State& State() { return state_; }
  // Whether the state file was there when the run began.
  bool HadState() const { return hadState_; }
  // Whether no import had run with that state: then the area is taken as
  // seen. The run itself counts as one from here on.
  bool FirstImport() const { return firstImport_; }

  // False when the message is left for a later run: its system's bound
  // for this run (most_per_origin) is reached. Anything else is done with
  // (appended, skipped, or an erase notice acted on or refused with a line
  // on standard error).
  bool Take(std::string_view from, std::string_view dateTime, const ftn::EchoIn& text, const std::string& key);
  // What was taken so far on the disk, the notices' entries erased, and
  // the state saved beside the wall, in that order.
  void Commit();
  // Lets go of the wall; then the lines for what was left to a later run.
  void Finish(std::string& out);

  uint32_t Imported() const { return imported_; }
  uint32_t ErasedByNotices() const { return erasedByNotices_; }

 private:
  // Whether the entry stood on the wall from record `from` on before the
  // run, matched by no other message of the run.
  bool OnWall(const wall::WallEntry& entry, uint64_t key, uint32_t from);
  void TakeNotice(const ftn::EchoIn& text);
  void WriteBatch();
  void EraseNoticed();

  const FtnSettings& settings_;
  ToolLock lock_;
  ftn::State state_;
  bool hadState_ = false;
  bool firstImport_ = false;
  bool fromStart_;
  uint64_t savedChanges_ = 0;
  // The live entries that stood on the wall before the run, by the digest
  // of their text and their place, and which of them a message of the run
  // matched; the first of them after the state's mark of the wall.
  std::vector<std::pair<uint64_t, uint32_t>> before_;
  std::vector<bool> matched_;
  uint32_t afterMark_ = 0;
  std::vector<wall::WallEntry> batch_;
  bool written_ = false;  // records written and not flushed yet
  ftn::IdSet runSeen_;  // with fromStart, the MSGIDs of the run
  std::unordered_map<std::string, uint32_t> perOrigin_, leftOver_;
  ftn::IdSet noticed_;  // the MSGIDs that notices of the run erase
  uint32_t imported_ = 0, erasedByNotices_ = 0;
};

}  // namespace walltool
