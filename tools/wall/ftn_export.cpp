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
#include "tools/wall/wall_output.h"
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

// A name no packet in the directory has: 8 hex digits counted on from `n`
// past any taken, `n` then the one after it.
std::string FreePacketName(const platform::Directory& dir, uint32_t& n) {
  for (;;) {
    char name[16];
    std::snprintf(name, sizeof name, "%08x", n++);
    struct stat st;
    if (fstatat(dir.Descriptor(), (std::string(name) + ".pkt").c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
        fstatat(dir.Descriptor(), (std::string(name) + ".tmp").c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return name;
  }
}


// The plan's messages in packets of at most most_packet_bytes each, so
// that an import of the same bound takes every one (a message larger than
// that, which only an area tag of thousands of characters makes, goes
// alone, and is said); each written beside and renamed into place, in the
// outbound reached by the trust rule, their names in the order written.
std::vector<std::string> WritePackets(const ExportPlan& plan, WallRecords& wall, wall::ErasedJournal& erased,
                                      const ftn::Config& config) {
  platform::Directory outbound;
  platform::Refusal refusal;
  if (!outbound.OpenTrusted(config.outbound, refusal))
    ToolFailed(refusal ? kExitNotAFile : kExitNoFtnFile,
               refusal ? platform::VisibleText(refusal.Line())
                       : "outbound directory " + platform::VisibleText(config.outbound) + ": " + std::strerror(errno));
  const int utcOffset = LocalUtcOffsetMinutes();
  const size_t total = plan.entries.size() + plan.notices.size();
  size_t next = 0;      // the plan's next message
  std::string waiting;  // it, packed, when it did not fit the last packet
  auto pack = [&](size_t i) {
    if (i < plan.entries.size()) {
      const ExportPlan::Send& send = plan.entries[i];
      ftn::AppendPackedMessage(EntryMessage(wall.At(send.index), send.serial, config, utcOffset), waiting);
    } else {
      const ExportPlan::Notice& notice = plan.notices[i - plan.entries.size()];
      ftn::AppendPackedMessage(
          EraseNotice(erased.At(notice.erased), notice.erasedSerial, notice.serial, config, utcOffset), waiting);
    }
  };
  // Named from the clock's milliseconds, so that the next run's follow.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  uint32_t number = static_cast<uint32_t>(ms.count());
  std::vector<std::string> paths;
  platform::DosFile none;
  while (next < total) {
    const std::string name = FreePacketName(outbound, number);
    uint64_t size = 0;
    platform::ReplaceFile(outbound, name + ".pkt", name + ".tmp", 1, none, [&](platform::DosFile& file) {
      std::string bytes;
      auto put = [&](bool last) {
        if (bytes.size() < kWriteBytes && !last) return;
        file.WriteRecords(bytes.data(), static_cast<uint32_t>(bytes.size()));
        size += bytes.size();
        bytes.clear();
      };
      ftn::AppendPacketHeader({config.address, config.uplink, config.password, PacketNow(), true}, bytes);
      for (bool first = true; next < total; first = false) {
        if (waiting.empty()) pack(next);
        if (!first && size + bytes.size() + waiting.size() + ftn::kPacketEndBytes > config.mostPacketBytes) break;
        bytes += waiting;
        waiting.clear();
        ++next;
        put(false);
      }
      ftn::AppendPacketEnd(bytes);
      put(true);
    });
    if (size > config.mostPacketBytes)
      ToolSays(name + ".pkt holds one message but is " + std::to_string(size) + " bytes, past most_packet_bytes (" +
               std::to_string(config.mostPacketBytes) + "): an import of that bound sets it aside");
    paths.push_back(outbound.PathOf(name + ".pkt"));
  }
  return paths;
}

}  // namespace

int FtnExport(const std::string& wallPath, const FtnSettings& settings, std::string& out) {
  // No wall yet is nothing to send, and makes none.
  if (platform::KindOf(wallPath) == platform::EntryKind::kNone) {
    out += "nothing to send\n";
    return kExitOk;
  }
  size_t entries = 0, notices = 0;
  ToolLock lock(wallPath);
  ftn::State state = LoadFtnState(settings);
  const std::string before = state.Text();
  std::vector<std::string> paths;
  uint32_t untold = 0;
  {
    wall::ErasedJournal erased(lock.Wall().Dir(), lock.File());
    WallRecords wall(lock.File());
    const ExportPlan plan = PlanExport(wall, state, erased);
    paths = WritePackets(plan, wall, erased, settings.config);
    state.SetMark(plan.mark);
    state.SetSent(plan.sentSerials);
    state.SetMoved(plan.moved);
    // Once the packets are in place: a kill before sends the same MSGIDs
    // again, which tossers drop.
    if (state.Text() != before) ftn::SaveState(settings.statePath, state);
    untold = erased.Untold();
    if (erased.Count() > 0 || untold > 0) wall::ClearErased(lock.Wall().Dir(), lock.File());
    entries = plan.entries.size();
    notices = plan.notices.size();
  }
  lock.Release();
  if (paths.empty()) {
    out += "nothing to send\n";
  } else {
    if (entries > 0) out += Counted(entries, "entry", "entries");
    if (entries > 0 && notices > 0) out += " and ";
    if (notices > 0) out += Counted(notices, "erase notice", "erase notices");
    out += " sent in ";
    if (paths.size() > 1) out += std::to_string(paths.size()) + " packets: ";
    for (size_t i = 0; i < paths.size(); ++i) out += (i == 0 ? "" : ", ") + platform::VisibleText(paths[i]);
    out += "\n";
  }
  if (untold > 0)
    out += Counted(untold, "erasure", "erasures") + " past the " + std::to_string(wall::kMostErased) + " that " +
           wall::kErasedName + " holds not told to the area\n";
  return kExitOk;
}

}  // namespace walltool
