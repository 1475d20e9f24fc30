// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/wall_check.h"

#include "platform/shown_text.h"
#include "tools/wall/wall_tool_exit.h"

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
  out += health.partialBytes == 0 ? "none" : std::to_string(health.partialBytes) + " bytes";
  out += dropped ? ", dropped\n" : "\n";
}

}  // namespace

bool IsDamaged(const WallEntry& entry) {
  for (const auto& line : entry.Lines)
    if (Beyond(line)) return true;
  return Beyond(entry.Author) || Beyond(entry.Date);
}

WallHealth Examine(WallRecords& wall) {
  WallHealth health;
  for (uint32_t index = 0; index < wall.Count(); ++index) {
    const WallEntry& entry = wall.At(index);
    if (IsErased(entry))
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
  bool dropped = repair && health.partialBytes != 0;
  if (dropped) {
    // Under the same lock as the reading, so no record that a node adds
    // meanwhile can be lost: the new wall is the whole records just read.
    lock.Wall().Replace([&](platform::DosFile& temp) {
      for (uint32_t index = 0; index < wall.Count(); ++index) temp.Write(&wall.At(index));
    });
  }
  Report(path, health, dropped, out);
  if (dropped) health.partialBytes = 0;
  out += health.Sound() ? "sound\n" : "not sound\n";
  return health.Sound() ? kExitOk : kExitUnsound;
}

}  // namespace walltool
