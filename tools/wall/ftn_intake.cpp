// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/ftn_intake.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <unordered_set>

#include "platform/text/shown_text.h"
#include "tools/wall/ftn_entries.h"
#include "tools/wall/wall_tool_exit.h"
#include "wall/wall_file.h"
#include "wall/wall_paths.h"

namespace walltool {
namespace {

// Entries written to the wall in one write.
constexpr size_t kBatchEntries = 1024;

// The system a message comes from: its MSGID's address, else its origin
// line's; zone 0 when it names none.
ftn::Address Sender(const ftn::EchoIn& text) {
  if (!text.msgid.empty()) return ftn::MsgidAddress(text.msgid);
  return text.originAddress;
}

// The identity of a record kept in the state's mark of the wall: of its
// lines and date, as an erase changes only the author.
uint64_t MarkId(const wall::WallEntry& entry) {
  const char* bytes = reinterpret_cast<const char*>(&entry);
  return ftn::ContentId(ftn::ContentId(std::string_view(bytes, offsetof(wall::WallEntry, Author))),
                       std::string_view(bytes + offsetof(wall::WallEntry, Date), sizeof entry.Date));
}

// The first record after the mark, found where it stood or before, where
// a trim moves it; 0 when it is not found (the whole wall counts).
uint32_t AfterMark(WallRecords& wall, const ftn::WallMark& mark) {
  if (mark.count == 0 || wall.Count() == 0) return 0;
  for (uint32_t i = std::min(mark.count, wall.Count()); i > 0; --i)
    if (MarkId(wall.At(i - 1)) == mark.id) return i;
  return 0;
}

std::string OriginLine(const ftn::EchoIn& text) {
  std::string origin(text.origin);
  if (text.originAddress.zone != 0) origin += " (" + ftn::AddressText(text.originAddress) + ")";
  return origin;
}

}  // namespace

std::string MessageKey(std::string_view from, std::string_view dateTime, std::string_view body,
                       const ftn::EchoIn& text) {
  if (!text.msgid.empty()) return std::string(text.msgid);
  std::string whole;
  whole.reserve(from.size() + dateTime.size() + body.size() + 2);
  whole.append(from).append(1, '\0').append(dateTime).append(1, '\0').append(body);
  char digest[24];
  std::snprintf(digest, sizeof digest, "-%016llx", static_cast<unsigned long long>(ftn::ContentId(whole)));
  return digest;
}

Intake::Intake(const std::string& wallPath, const FtnSettings& settings, bool fromStart)
    : settings_(settings), lock_(wallPath, true), fromStart_(fromStart) {
  state_ = LoadFtnState(settings, &hadState_);
  savedChanges_ = state_.Changes();
  firstImport_ = !state_.ImportBegun();
  state_.BeginImport();
  WallRecords wall(lock_.File());
  afterMark_ = AfterMark(wall, state_.Wall());
  before_.reserve(wall.Count());
  for (uint32_t index = 0; index < wall.Count(); ++index)
    if (const wall::WallEntry& entry = wall.At(index); !wall::IsErased(entry))
      before_.emplace_back(EntryKey(entry), index);
  std::sort(before_.begin(), before_.end());
  matched_.assign(before_.size(), false);
}

bool Intake::OnWall(const wall::WallEntry& entry, uint64_t key, uint32_t from) {
  auto at = std::lower_bound(before_.begin(), before_.end(), std::make_pair(key, from));
  if (at == before_.end() || at->first != key) return false;
  WallRecords wall(lock_.File());
  for (; at != before_.end() && at->first == key; ++at) {
    const size_t i = static_cast<size_t>(at - before_.begin());
    if (matched_[i] || at->second >= wall.Count() || !SameText(wall.At(at->second), entry)) continue;
    matched_[i] = true;
    return true;
  }
  return false;
}

void Intake::TakeNotice(const ftn::EchoIn& text) {
  const ftn::Address sender = Sender(text);
  const ftn::Address owner = ftn::MsgidAddress(text.erases);
  if (sender.zone == 0 || !(sender == owner)) {
    const std::string from = sender.zone == 0 ? std::string("a system it does not name") : ftn::AddressText(sender);
    ToolSays("erase notice from " + from + " for " + platform::VisibleText(text.erases) + " ignored: only " +
             (owner.zone == 0 ? std::string("the entry's own system") : ftn::AddressText(owner)) +
             " may erase its entries");
    return;
  }
  // So that the entry never comes in after its notice, and is erased
  // where it is on the wall.
  state_.AddSeen(text.erases);
  noticed_.Insert(ftn::ContentId(text.erases));
}

bool Intake::Take(std::string_view from, std::string_view dateTime, const ftn::EchoIn& text, const std::string& key) {
  const uint64_t id = ftn::ContentId(key);
  if (fromStart_ ? runSeen_.Contains(id) : state_.SeenId(id)) return true;
  // This system's own messages come back in its own area.
  if (Sender(text) == settings_.config.address) return true;
  wall::WallEntry entry{};
  uint64_t entryKey = 0;
  bool counts = false, had = false;
  if (!text.erases.empty()) {
    TakeNotice(text);
  } else if (entry = MessageEntry(from, dateTime, text); !entry.Lines[0].Empty()) {
    entryKey = EntryKey(entry);
    had = OnWall(entry, entryKey, text.msgid.empty() || fromStart_ ? 0 : afterMark_);
    counts = !had;
  }
  // Taken on purpose, the area's backlog comes in one run.
  if (counts && settings_.config.mostPerOrigin != 0 && !fromStart_) {
    const ftn::Address sender = Sender(text);
    const std::string origin = sender.zone == 0 ? "a system that names none" : ftn::AddressText(sender);
    if (++perOrigin_[origin] > settings_.config.mostPerOrigin) {
      ++leftOver_[origin];
      return false;
    }
  }
  if (fromStart_) runSeen_.Insert(id);
  state_.AddSeenId(id, counts || had ? entryKey : 0);
  if (!counts) return true;
  state_.AddImported(entryKey, text.msgid.empty() ? 0 : id, OriginLine(text));
  batch_.push_back(entry);
  ++imported_;
  if (batch_.size() >= kBatchEntries) WriteBatch();
  return true;
}

void Intake::WriteBatch() {
  if (batch_.empty()) return;
  platform::DosFile& wall = lock_.File();
  // After the last whole record: a torn one left by a crash is written over.
  wall.Seek(wall.FileSize());
  wall.WriteRecords(batch_.data(), static_cast<uint32_t>(batch_.size()));
  batch_.clear();
  written_ = true;
}

void Intake::EraseNoticed() {
  if (noticed_.Size() == 0) return;
  const std::vector<uint64_t> keys = state_.EntriesOf(noticed_);
  noticed_ = ftn::IdSet();
  if (keys.empty()) return;
  const std::unordered_set<uint64_t> erased(keys.begin(), keys.end());
  WallRecords wall(lock_.File());
  for (uint32_t index = 0; index < wall.Count(); ++index) {
    const wall::WallEntry entry = wall.At(index);
    if (wall::IsErased(entry) || entry.Author.View().find('@') == std::string_view::npos ||
        erased.count(EntryKey(entry)) == 0)
      continue;
    if (wall::EraseHeldEntry(lock_.Wall(), index + 1, entry)) ++erasedByNotices_;
  }
}

void Intake::Commit() {
  WriteBatch();
  if (written_) lock_.File().Flush();
  written_ = false;
  EraseNoticed();
  if (WallRecords wall(lock_.File()); wall.Count() > 0)
    state_.SetWall({wall.Count(), MarkId(wall.At(wall.Count() - 1))});
  else
    state_.SetWall({});
  state_.TrimSeen(ftn::kMostSeenInRun);
  // A first run leaves a state too (BeginImport), so that the next run
  // starts where this one ended.
  if (state_.Changes() != savedChanges_) {
    ftn::SaveState(settings_.statePath, state_);
    savedChanges_ = state_.Changes();
  }
}

void Intake::Finish(std::string& out) {
  Commit();
  lock_.Release();
  std::vector<std::pair<std::string, uint32_t>> left(leftOver_.begin(), leftOver_.end());
  std::sort(left.begin(), left.end());
  for (const auto& [origin, count] : left)
    out += std::to_string(count) + (count == 1 ? " message" : " messages") + " from " + origin +
           " left for the next run (most_per_origin " + std::to_string(settings_.config.mostPerOrigin) + ")\n";
}

}  // namespace walltool
