// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/wall_check.h"

#include "platform/text/shown_text.h"
#include "tools/wall/wall_listing.h"
#include "tools/wall/wall_output.h"
#include "tools/wall/wall_tidy.h"
#include "tools/wall/wall_tool_exit.h"
#include "wall/trim_wall.h"

namespace walltool {
namespace {

template <typename Field>
bool Beyond(const Field& field) {
  return field.length > Field::kCapacity;
}

void Report(const std::string& path, const WallHealth& health, bool dropped, std::string& out) {
  out += "wall: " + platform::VisibleText(path) + "\n";
  out += "records: " + std::to_string(health.live + health.erased) + "\n";
  out += "live: " + std::to_string(health.live) + "\n";
  out += "erased: " + std::to_string(health.erased) + "\n";
  out += "damaged: " + std::to_string(health.damagedCount);
  for (size_t i = 0; i < health.damaged.size(); ++i)
    out += (i == 0 ? " (#" : ", #") + std::to_string(health.damaged[i]);
  if (health.damagedCount > health.damaged.size())
    out += " and " + std::to_string(health.damagedCount - health.damaged.size()) + " more";
  out += health.damagedCount == 0 ? "\n" : ")\n";
  out += "partial last record: ";
  out += health.partialBytes == 0 ? "none" : Counted(health.partialBytes, "byte", "bytes");
  out += dropped ? ", dropped\n" : "\n";
}

// Each damaged record marked erased where it stands, listed as erase lists
// what it erased; on the disk before the tidy reads the wall again.
void MarkDamaged(platform::DosFile& file, WallRecords& wall, std::string& out) {
  std::vector<uint32_t> damaged;
  for (uint32_t index = 0; index < wall.Count(); ++index)
    if (IsDamaged(wall.At(index))) damaged.push_back(index);
  ListColumns columns;
  for (uint32_t index : damaged) columns.Fit(index, wall.At(index));
  for (uint32_t index : damaged) {
    wall::WallEntry entry = wall.At(index);
    ListLine(columns, index, entry, Charset::kUtf8, out);
    entry.Author = wall::KillMark;
    file.Seek(index);
    file.Write(&entry);
  }
  file.Flush();
}

// What --repair would do to an unsound wall, and what it costs.
std::string RepairCost(const WallHealth& health) {
  std::string what;
  if (health.damagedCount != 0) {
    what = "the " + Counted(health.damagedCount, "damaged entry", "damaged entries") +
           " (marked erased, then the wall tidied";
    if (health.erased != 0) what += ", with the " + Counted(health.erased, "erased entry", "erased entries");
    what += ")";
  }
  if (health.partialBytes != 0) {
    if (!what.empty()) what += " and ";
    what += "the partial last record of " + Counted(health.partialBytes, "byte", "bytes");
  }
  return "to mend: scrawl-wall check --repair; it drops " + what + "\n";
}

}  // namespace

bool IsDamaged(const wall::WallEntry& entry) {
  for (const auto& line : entry.Lines)
    if (Beyond(line)) return true;
  return Beyond(entry.Author) || Beyond(entry.Date);
}

WallHealth Examine(WallRecords& wall) {
  WallHealth health;
  for (uint32_t index = 0; index < wall.Count(); ++index) {
    const wall::WallEntry& entry = wall.At(index);
    if (wall::IsErased(entry))
      ++health.erased;
    else
      ++health.live;
    if (!IsDamaged(entry)) continue;
    if (++health.damagedCount <= kDamagedNamed) health.damaged.push_back(index + 1);
  }
  health.partialBytes = wall.PartialBytes();
  return health;
}

int CheckWall(const std::string& path, bool repair, std::string& out) {
  ToolLock lock(path);
  WallRecords wall(lock.File());
  WallHealth health = Examine(wall);
  if (repair && health.damagedCount != 0) {
    // Under the same lock as the reading: the damaged records are marked
    // erased in their places, then the door's trim drops them (and the
    // other erased entries and a partial last record) into a new wall.
    std::string marked;
    MarkDamaged(lock.File(), wall, marked);
    const TidyReport tidied = TidyHeld(lock, wall::kKeepAll);
    lock.Release();
    Report(path, health, health.partialBytes != 0, out);
    out += "marked erased, as damaged:\n" + marked;
    ReportTidy(tidied, out);
    out += "sound\n";
    return kExitOk;
  }
  bool dropped = repair && health.partialBytes != 0;
  if (dropped) {
    // Under the same lock as the reading, so no record that a node adds
    // meanwhile can be lost: the new wall is the whole records just read.
    lock.Wall().Replace([&](platform::DosFile& temp) {
      for (uint32_t index = 0; index < wall.Count(); ++index) temp.Write(&wall.At(index));
    });
  }
  lock.Release();
  Report(path, health, dropped, out);
  if (dropped) health.partialBytes = 0;
  if (health.Sound()) {
    out += "sound\n";
    return kExitOk;
  }
  // The verdict stays the last line, for the scripts that read it.
  out += RepairCost(health) + "not sound\n";
  return kExitUnsound;
}

}  // namespace walltool
