// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/ftn_export.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "ftn/ftn_state.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/shown_text.h"
#include "tools/wall/ftn_entries.h"
#include "tools/wall/wall_target.h"
#include "tools/wall/wall_tool_exit.h"

namespace walltool {
namespace {

ftn::PacketTime PacketNow() {
  platform::DosTime now = platform::SystemClock().Now();
  return {static_cast<uint16_t>(now.year),   static_cast<uint16_t>(now.month - 1),
          static_cast<uint16_t>(now.day),    static_cast<uint16_t>(now.hour),
          static_cast<uint16_t>(now.minute), static_cast<uint16_t>(now.second)};
}

// A name no packet in the directory has: 8 hex digits from the clock's
// milliseconds, counted on past any taken.
std::string FreePacketName(const std::string& dir) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  uint32_t n = static_cast<uint32_t>(ms.count());
  for (;;) {
    char name[16];
    std::snprintf(name, sizeof name, "%08x", n++);
    if (platform::KindOf(dir + "/" + name + ".pkt") == platform::EntryKind::kNone &&
        platform::KindOf(dir + "/" + name + ".tmp") == platform::EntryKind::kNone)
      return name;
  }
}

}  // namespace

int FtnExport(const std::string& wallPath, const FtnSettings& settings, std::string& out) {
  const ftn::Config& config = settings.config;
  // No wall yet is nothing to send, and makes none.
  std::optional<ToolLock> lock;
  std::optional<WallRecords> wall;
  if (platform::KindOf(wallPath) != platform::EntryKind::kNone) {
    lock.emplace(wallPath);
    wall.emplace(lock->File());
  }
  ftn::State state = ftn::LoadState(settings.statePath);
  ftn::PacketHeader header{config.address, config.uplink, config.password, PacketNow(), true};
  std::string packet;
  ftn::AppendPacketHeader(header, packet);
  const int utcOffset = LocalUtcOffsetMinutes();
  std::vector<uint32_t> sent;
  for (uint32_t index = 0; wall && index < wall->Count(); ++index) {
    const WallEntry& entry = wall->At(index);
    // "NAME@BBS" is an entry that came from another system: were the state
    // lost, it must still not go out again as this system's own.
    if (IsErased(entry) || entry.Author.View().find('@') != std::string_view::npos) continue;
    uint32_t serial = EntrySerial(entry);
    if (state.Sent(serial) || state.Imported(serial)) continue;
    ftn::AppendPackedMessage(EntryMessage(entry, config, utcOffset), packet);
    sent.push_back(serial);
    state.AddSent(serial);
  }
  if (sent.empty()) {
    out += "nothing to send\n";
    return kExitOk;
  }
  ftn::AppendPacketEnd(packet);
  const std::string name = FreePacketName(config.outbound);
  const std::string path = config.outbound + "/" + name + ".pkt";
  platform::ReplaceFile(path, name + ".tmp", packet);
  ftn::SaveState(settings.statePath, state);
  out += std::to_string(sent.size()) + (sent.size() == 1 ? " entry" : " entries") + " sent in " + platform::VisibleText(path) + "\n";
  return kExitOk;
}

}  // namespace walltool
