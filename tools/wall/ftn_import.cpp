// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/ftn_import.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "ftn/ftn_files.h"
#include "ftn/ftn_packet.h"
#include "ftn/ftn_state.h"
#include "ftn/ftn_stored_message.h"
#include "platform/files/files.h"
#include "platform/shown_text.h"
#include "tools/wall/ftn_entries.h"
#include "tools/wall/wall_target.h"
#include "tools/wall/wall_tool_exit.h"
#include "wall/wall_file.h"

namespace walltool {
namespace {

constexpr char kBadDir[] = "bad";

// One message of the area as it arrived; its texts point into the bytes
// of its file, which the caller keeps.
struct Arrival {
  std::string_view from, dateTime;
  ftn::EchoIn text;
  std::string key;  // the MSGID, or a digest of the message for one without
};

struct Tally {
  uint32_t imported = 0, packets = 0, bad = 0;
};

bool SameTag(std::string_view a, std::string_view b) { return ftn::SamePassword(a, b); }

bool HasExtension(const std::string& name, std::string_view ext) {
  return name.size() > ext.size() && SameTag(std::string_view(name).substr(name.size() - ext.size()), ext);
}

Arrival MakeArrival(std::string_view from, std::string_view dateTime, std::string_view body, bool areaLine) {
  Arrival a{from, dateTime, ftn::ReadEchoBody(body, areaLine), {}};
  if (!a.text.msgid.empty())
    a.key = a.text.msgid;
  else
    a.key = "-" + ftn::SerialText(ftn::ContentSerial(std::string(from) + '\0' + std::string(dateTime) + '\0' + std::string(body)));
  return a;
}

std::string OriginLine(const ftn::EchoIn& text) {
  std::string origin(text.origin);
  if (text.originAddress.zone != 0) origin += " (" + ftn::AddressText(text.originAddress) + ")";
  return origin;
}

bool OwnMessage(const Arrival& a, const ftn::Address& self) {
  if (!a.text.msgid.empty()) return ftn::MsgidAddress(a.text.msgid) == self;
  return a.text.originAddress == self;
}

// The arrivals appended to the wall under its lock, the state saved after
// them; each step on the disk before the next.
// `mark`, when given, is the stored messages' new mark, saved with them.
uint32_t ImportArrivals(const std::string& wallPath, const FtnSettings& settings, const std::vector<Arrival>& arrivals,
                        const ftn::StoredMark* mark = nullptr) {
  if (arrivals.empty()) return 0;
  ToolLock lock(wallPath, true);
  ftn::State state = ftn::LoadState(settings.statePath);
  std::vector<WallEntry> arriving;
  std::unordered_set<uint32_t> serials;
  bool changed = mark != nullptr && !(state.Stored() == *mark);
  if (mark != nullptr) state.SetStored(*mark);
  for (const Arrival& a : arrivals) {
    if (state.Seen(a.key)) continue;
    changed = true;
    state.AddSeen(a.key);
    if (OwnMessage(a, settings.config.address)) continue;
    WallEntry entry = MessageEntry(a.from, a.dateTime, a.text);
    uint32_t serial = EntrySerial(entry);
    state.AddImported(serial, OriginLine(a.text));
    if (serials.insert(serial).second) arriving.push_back(entry);
  }
  // Those already on the wall are found by one pass over it, a block at a
  // time, whatever its size.
  std::unordered_set<uint32_t> onWall;
  WallRecords wall(lock.File());
  for (uint32_t index = 0; index < wall.Count() && !arriving.empty(); ++index) {
    uint32_t serial = EntrySerial(wall.At(index));
    if (serials.count(serial) != 0) onWall.insert(serial);
  }
  std::vector<WallEntry> entries;
  for (const WallEntry& entry : arriving)
    if (onWall.count(EntrySerial(entry)) == 0) entries.push_back(entry);
  if (!entries.empty()) AppendHeldEntries(lock.File(), entries.data(), static_cast<uint32_t>(entries.size()));
  if (changed) ftn::SaveState(settings.statePath, state);
  return static_cast<uint32_t>(entries.size());
}

// `name` moved from the inbound to its bad/, under a name not taken there.
void MoveToBad(const std::string& inbound, const std::string& name, const std::string& why) {
  const std::string badDir = inbound + "/" + kBadDir;
  if (platform::KindOf(badDir) == platform::EntryKind::kNone) mkdir(badDir.c_str(), 0777);
  std::string target = badDir + "/" + name;
  for (int n = 1; platform::KindOf(target) != platform::EntryKind::kNone; ++n)
    target = badDir + "/" + name + "," + std::to_string(n);
  platform::RenameFile(inbound + "/" + name, target);
  platform::SyncDirectory(badDir);
  platform::SyncDirectory(inbound);
  std::fprintf(stderr, "%s: %s moved to %s/: %s\n", kProgram, platform::VisibleText(name).c_str(), kBadDir,
               platform::VisibleText(why).c_str());
}

// The packet's messages of the area, or false with why it is refused.
bool ReadPacket(std::string_view bytes, const ftn::Config& config, std::vector<Arrival>& arrivals, std::string& why) {
  ftn::PacketHeader header;
  if (!ftn::ReadPacketHeader(bytes, header, why)) return false;
  if (!config.password.empty() && !ftn::SamePassword(header.password, config.password)) {
    why = "wrong password from " + ftn::AddressText(header.orig);
    return false;
  }
  ftn::MessageReader reader(bytes);
  ftn::MessageView m;
  while (reader.Next(m)) {
    Arrival a = MakeArrival(m.from, m.dateTime, m.body, true);
    if (SameTag(a.text.area, config.area)) arrivals.push_back(std::move(a));
  }
  why = reader.Why();
  return !reader.Failed();
}

void ImportPacket(const std::string& wallPath, const FtnSettings& settings, const std::string& name, Tally& tally) {
  const std::string& inbound = settings.config.inbound;
  std::string bytes, why;
  if (!ftn::ReadWholeFile(inbound + "/" + name, bytes)) return;  // taken by another run meanwhile
  std::vector<Arrival> arrivals;
  if (!ReadPacket(bytes, settings.config, arrivals, why)) {
    MoveToBad(inbound, name, why);
    ++tally.bad;
    return;
  }
  tally.imported += ImportArrivals(wallPath, settings, arrivals);
  platform::EraseFile(inbound + "/" + name);
  platform::SyncDirectory(inbound);
  ++tally.packets;
}

// The stored messages above the high-water mark's number, in their order.
void ImportStored(const std::string& wallPath, const FtnSettings& settings, const std::vector<std::string>& names,
                  Tally& tally) {
  std::vector<std::pair<uint32_t, std::string>> numbered;
  for (const std::string& name : names)
    if (uint32_t n = ftn::StoredMessageNumber(name); n > ftn::kHighWaterNumber) numbered.emplace_back(n, name);
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::string> files(numbered.size());
  auto read = [&](size_t i, Arrival& arrival) {
    ftn::StoredMessage m;
    std::string why;
    // A damaged one is the tosser's to mend; nothing of it is taken.
    if (!ftn::ReadWholeFile(settings.config.inbound + "/" + numbered[i].second, files[i]) ||
        !ftn::ReadStoredMessage(files[i], m, why))
      return false;
    arrival = MakeArrival(m.from, m.dateTime, m.body, false);
    return true;
  };
  // Past the mark when its message still stands there.
  const ftn::StoredMark last = ftn::LoadState(settings.statePath).Stored();
  size_t first = 0;
  for (size_t i = 0; i < numbered.size(); ++i)
    if (Arrival a; numbered[i].first == last.number && read(i, a) && a.key == last.key) first = i + 1;
  std::vector<Arrival> arrivals;
  ftn::StoredMark mark = last;
  for (size_t i = first; i < numbered.size(); ++i) {
    Arrival a;
    if (!read(i, a)) continue;
    mark = {numbered[i].first, a.key};
    arrivals.push_back(std::move(a));
  }
  tally.imported += ImportArrivals(wallPath, settings, arrivals, &mark);
}

}  // namespace

int FtnImport(const std::string& wallPath, const FtnSettings& settings, std::string& out) {
  const std::string& inbound = settings.config.inbound;
  std::vector<std::string> names = ftn::DirectoryNames(inbound);
  Tally tally;
  for (const std::string& name : names)
    if (HasExtension(name, ".pkt") && platform::KindOf(inbound + "/" + name) == platform::EntryKind::kFile)
      ImportPacket(wallPath, settings, name, tally);
  ImportStored(wallPath, settings, names, tally);
  out += std::to_string(tally.imported) + (tally.imported == 1 ? " entry" : " entries") + " imported from " +
         std::to_string(tally.packets) + (tally.packets == 1 ? " packet" : " packets") + " and the stored messages";
  if (tally.bad > 0) out += "; " + std::to_string(tally.bad) + " moved to bad/";
  out += "\n";
  return tally.bad > 0 ? kExitUnsound : kExitOk;
}

}  // namespace walltool
