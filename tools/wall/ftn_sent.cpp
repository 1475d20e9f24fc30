// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/ftn_sent.h"

#include <algorithm>
#include <unordered_set>

#include "ftn/ftn_echomail.h"
#include "tools/wall/ftn_entries.h"

namespace walltool {
namespace {

// The record number of the newest entry sent, or -1 when it is no longer
// on the wall: looked for where it stood, then before, where a trim moves
// it.
int64_t FindMark(WallRecords& wall, const ftn::SentMark& mark) {
  if (mark.id == 0 || wall.Count() == 0) return -1;
  for (int64_t i = std::min<int64_t>(mark.index, wall.Count() - 1); i >= 0; --i) {
    const wall::WallEntry& entry = wall.At(static_cast<uint32_t>(i));
    if (IsOwnEntry(entry) && EntryId(entry) == mark.id) return i;
  }
  return -1;
}

class Serials {
 public:
  explicit Serials(const ftn::State& state) : state_(state) {}

  // The serial the entry was sent under or will be.
  uint32_t Of(const wall::WallEntry& entry, uint64_t id) const {
    uint32_t serial;
    return state_.MovedSerial(id, serial) ? serial : EntrySerial(entry);
  }
  // Whose serial it is on the wall now, 0 for nobody's.
  uint64_t Holder(uint32_t serial) const {
    auto found = held_.find(serial);
    return found == held_.end() ? 0 : found->second;
  }
  void Hold(uint32_t serial, uint64_t id) { held_[serial] = id; }
  // `serial`, or the next one after it that no other entry holds and no
  // sent entry had: a MSGID a tosser has seen would be dropped as a dupe.
  uint32_t Free(uint32_t serial, uint64_t id) const {
    while ((Holder(serial) != 0 && Holder(serial) != id) || (Holder(serial) == 0 && state_.WasSent(serial)) ||
           taken_.count(serial) != 0)
      ++serial;
    return serial;
  }
  // A serial of no entry, for a notice.
  uint32_t Take(uint32_t serial) {
    while (Holder(serial) != 0 || state_.WasSent(serial) || taken_.count(serial) != 0) ++serial;
    taken_.insert(serial);
    return serial;
  }

 private:
  const ftn::State& state_;
  std::unordered_map<uint32_t, uint64_t> held_;
  std::unordered_set<uint32_t> taken_;
};

}  // namespace

bool IsOwnEntry(const wall::WallEntry& entry) {
  return !wall::IsErased(entry) && entry.Author.View().find('@') == std::string_view::npos;
}

ExportPlan PlanExport(WallRecords& wall, const ftn::State& state, wall::ErasedJournal& erased) {
  ExportPlan plan;
  Serials serials(state);
  const int64_t mark = FindMark(wall, state.Mark());
  std::vector<uint32_t> order;  // the serials of the sent entries, in the wall's order
  for (uint32_t index = 0; index < wall.Count(); ++index) {
    const wall::WallEntry& entry = wall.At(index);
    if (!IsOwnEntry(entry)) continue;
    const uint64_t id = EntryId(entry);
    uint32_t serial = serials.Of(entry, id);
    bool sent = mark >= 0 ? index <= mark : state.WasSent(serial);
    // A serial already held by another entry is not this one's.
    if (sent && serials.Holder(serial) != 0 && serials.Holder(serial) != id) sent = false;
    if (!sent) {
      serial = serials.Free(serial, id);
      // Byte-identical records are one entry, sent once.
      if (serials.Holder(serial) == id) continue;
      plan.entries.push_back({index, serial});
    }
    serials.Hold(serial, id);
    if (serial != EntrySerial(entry)) plan.moved[id] = serial;
    order.push_back(serial);
    plan.mark = {index, id};
  }
  std::unordered_set<uint32_t> told;
  for (uint32_t at = 0; at < erased.Count(); ++at) {
    const wall::WallEntry entry = erased.At(at);
    if (!IsOwnEntry(entry)) continue;
    const uint32_t serial = serials.Of(entry, EntryId(entry));
    // Never sent, or still on the wall (a crash between the journal and
    // the mark), or told already.
    if (!state.WasSent(serial) || serials.Holder(serial) != 0 || !told.insert(serial).second) continue;
    const uint32_t own = serials.Take(ftn::ContentSerial("erase " + ftn::SerialText(serial)));
    plan.notices.push_back({at, serial, own});
  }
  if (order.size() > ftn::kMostSent) order.erase(order.begin(), order.end() - ftn::kMostSent);
  plan.sentSerials = std::move(order);
  return plan;
}

}  // namespace walltool
