// SPDX-License-Identifier: Apache-2.0
// What ftn export sends, decided from the wall, the state and the erase
// journal: the entries of this system not sent yet, each under a serial no
// other entry of this system holds, and a notice for each sent entry that
// was erased since; then the state's marks as they are once it is sent.
//
// An entry of this system is one of the wall's live entries whose author
// has no '@' (the others came from elsewhere). Such entries keep their
// order on the wall: nodes append after the last, and a trim only drops
// entries. So the entries after the newest one sent are the ones to send,
// and those up to it were sent; the state finds it again by its identity,
// where it stood or wherever a trim moved it. When it is gone (erased, or
// dropped by a trim with all before it) the serials of the sent entries
// tell, which the state keeps for exactly that and for the erased ones.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ftn/ftn_state.h"
#include "tools/wall/wall_target.h"
#include "wall/erase_journal.h"
#include "wall/wall_entry.h"

namespace walltool {

struct ExportPlan {
  struct Send {
    uint32_t index;   // the record on the wall
    uint32_t serial;  // its MSGID's
  };
  struct Notice {
    uint32_t erased;        // its record in the erase journal
    uint32_t erasedSerial;  // the MSGID it was sent under
    uint32_t serial;        // the notice's own
  };
  std::vector<Send> entries;
  std::vector<Notice> notices;
  // For the state once the packet is in place.
  ftn::SentMark mark;
  std::vector<uint32_t> sentSerials;
  std::unordered_map<uint64_t, uint32_t> moved;
};

// Whether an entry is one this system writes and sends.
bool IsOwnEntry(const wall::WallEntry& entry);

ExportPlan PlanExport(WallRecords& wall, const ftn::State& state, wall::ErasedJournal& erased);

}  // namespace walltool
