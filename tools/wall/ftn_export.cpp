// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/ftn_export.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "ftn/ftn_state.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/text/shown_text.h"
#include "tools/wall/ftn_entries.h"
#include "tools/wall/ftn_sent.h"
#include "tools/wall/wall_target.h"
#include "tools/wall/wall_tool_exit.h"
#include "wall/erase_journal.h"

namespace walltool {
namespace {

// The packet goes to its file in pieces of about this size.
constexpr size_t kWriteBytes = 64 * 1024;

ftn::PacketTime PacketNow() {
  platform::DosTime now = platform::SystemClock().Now();
  return {static_cast<uint16_t>(now.year),   static_cast<uint16_t>(now.month - 1),
          static_cast<uint16_t>(now.day),    static_cast<uint16_t>(now.hour),
          static_cast<uint16_t>(now.minute), static_cast<uint16_t>(now.second)};
}

// A name no packet in the directory has: 8 hex digits from the clock's
// milliseconds, counted on past any taken.
std::string FreePacketName(const platform::Directory& dir) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  uint32_t n = static_cast<uint32_t>(ms.count());
  for (;;) {
    char name[16];
    std::snprintf(name, sizeof name, "%08x", n++);
    struct stat st;
    if (fstatat(dir.Descriptor(), (std::string(name) + ".pkt").c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
        fstatat(dir.Descriptor(), (std::string(name) + ".tmp").c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return name;
  }
}

std::string Counted(size_t n, const char* one, const char* more) { return std::to_string(n) + (n == 1 ? one : more); }

// The plan's messages as one packet, written beside and renamed into
// place, in the outbound reached by the trust rule.
std::string WritePacket(const ExportPlan& plan, WallRecords& wall, const ftn::Config& config) {
  platform::Directory outbound;
  platform::Refusal refusal;
  if (!outbound.OpenTrusted(config.outbound, refusal))
    ToolFailed(refusal ? kExitNotAFile : kExitNoFtnFile,
               refusal ? platform::VisibleText(refusal.Line())
                       : "outbound directory " + platform::VisibleText(config.outbound) + ": " + std::strerror(errno));
  const std::string name = FreePacketName(outbound);
  const std::string path = outbound.PathOf(name + ".pkt");
  const int utcOffset = LocalUtcOffsetMinutes();
  platform::DosFile none;
  platform::ReplaceFile(outbound, name + ".pkt", name + ".tmp", 1, none, [&](platform::DosFile& file) {
    std::string bytes;
    auto put = [&](bool last) {
      if (bytes.size() < kWriteBytes && !last) return;
      file.WriteRecords(bytes.data(), static_cast<uint32_t>(bytes.size()));
      bytes.clear();
    };
    ftn::AppendPacketHeader({config.address, config.uplink, config.password, PacketNow(), true}, bytes);
    for (const ExportPlan::Send& send : plan.entries) {
      ftn::AppendPackedMessage(EntryMessage(wall.At(send.index), send.serial, config, utcOffset), bytes);
      put(false);
    }
    for (const ExportPlan::Notice& notice : plan.notices) {
      ftn::AppendPackedMessage(EraseNotice(notice.erased, notice.erasedSerial, notice.serial, config, utcOffset),
                               bytes);
      put(false);
    }
    ftn::AppendPacketEnd(bytes);
    put(true);
  });
  return path;
}

}  // namespace

int FtnExport(const std::string& wallPath, const FtnSettings& settings, std::string& out) {
  // No wall yet is nothing to send, and makes none.
  if (platform::KindOf(wallPath) == platform::EntryKind::kNone) {
    out += "nothing to send\n";
    return kExitOk;
  }
  ToolLock lock(wallPath);
  ftn::State state = LoadFtnState(settings);
  const std::string before = state.Text();
  const std::vector<wall::WallEntry> erased = wall::TakeErased(lock.Wall().Dir(), lock.File());
  WallRecords wall(lock.File());
  const ExportPlan plan = PlanExport(wall, state, erased);
  std::string path;
  if (!plan.entries.empty() || !plan.notices.empty()) path = WritePacket(plan, wall, settings.config);
  state.SetMark(plan.mark);
  state.SetSent(plan.sentSerials);
  state.SetMoved(plan.moved);
  // Once the packet is in place: a kill before sends the same MSGIDs again,
  // which tossers drop.
  if (state.Text() != before) ftn::SaveState(settings.statePath, state);
  if (!erased.empty()) wall::ClearErased(lock.Wall().Dir(), lock.File());
  lock.Release();
  if (path.empty()) {
    out += "nothing to send\n";
    return kExitOk;
  }
  std::string what;
  if (!plan.entries.empty()) what = Counted(plan.entries.size(), " entry", " entries");
  if (!plan.entries.empty() && !plan.notices.empty()) what += " and ";
  if (!plan.notices.empty()) what += Counted(plan.notices.size(), " erase notice", " erase notices");
  out += what + " sent in " + platform::VisibleText(path) + "\n";
  return kExitOk;
}

}  // namespace walltool
