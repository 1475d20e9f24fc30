#include "tools/wall/wall_check.h"

#include "platform/shown_text.h"
#include "tools/wall/wall_tool_exit.h"

namespace walltool {
namespace {

// Numbers of damaged entries named in the report; the rest are counted.
constexpr size_t kDamagedNamed = 20;

template <typename Field>
bool Beyond(const Field& field) {
  return field.length > Field::kCapacity;
}

void Report(const std::string& path, const WallHealth& health, bool dropped, std::string& out) {
  out += "wall: " + platform::VisibleText(path) + "\n";
  out += "records: " + std::to_string(health.live + health.erased) + "\n";
  out += "live: " + std::to_string(health.live) + "\n";
  out += "erased: " + std::to_string(health.erased) + "\n";
  out += "damaged: " + std::to_string(health.damaged.size());
  for (size_t i = 0; i < health.damaged.size() && i < kDamagedNamed; ++i)
    out += (i == 0 ? " (#" : ", #") + std::to_string(health.damaged[i]);
  if (health.damaged.size() > kDamagedNamed)
    out += " and " + std::to_string(health.damaged.size() - kDamagedNamed) + " more";
  out += health.damaged.empty() ? "\n" : ")\n";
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

WallHealth Examine(const WallRecords& wall) {
  WallHealth health;
  uint32_t number = 0;
  for (const WallEntry& entry : wall.records) {
    ++number;
    if (IsErased(entry))
      ++health.erased;
    else
      ++health.live;
    if (IsDamaged(entry)) health.damaged.push_back(number);
  }
  health.partialBytes = wall.partialBytes;
  return health;
}

int CheckWall(const std::string& path, bool repair, std::string& out) {
  ToolLock lock(path);
  WallRecords wall = ReadRecords(lock.File());
  WallHealth health = Examine(wall);
  bool dropped = repair && health.partialBytes != 0;
  if (dropped) {
    // Under the same lock as the reading, so no record that a node adds
    // meanwhile can be lost: the new wall is the whole records just read.
    lock.Wall().Replace([&](platform::DosFile& temp) {
      for (const WallEntry& entry : wall.records) temp.Write(&entry);
    });
  }
  Report(path, health, dropped, out);
  if (dropped) health.partialBytes = 0;
  out += health.Sound() ? "sound\n" : "not sound\n";
  return health.Sound() ? kExitOk : kExitUnsound;
}

}  // namespace walltool
