// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/wall_tidy.h"

#include "tools/wall/wall_output.h"
#include "tools/wall/wall_tool_exit.h"
#include "wall/trim_wall.h"

namespace walltool {

// Trims the wall and tells what went. TidyHeld counts the records and then trims them under a lock
// the caller already holds; the counts describe the trim only because no node can write between
// the two steps. TidyWall takes that lock itself and lets it go before ReportTidy builds the text.
TidyReport TidyHeld(ToolLock& lock, uint32_t keep) {
  TidyReport report;
  uint32_t live = 0;
  {
    // Counted first, as the trim will see the wall: one pass, a block at a
    // time.
    WallRecords wall(lock.File());
    for (uint32_t index = 0; index < wall.Count(); ++index)
      if (wall::IsErased(wall.At(index)))
        ++report.erased;
      else
        ++live;
    report.partialBytes = wall.PartialBytes();
  }
  // With 10 live entries, a keep of 3 gives kept 3 and live 7; a keep of 20 gives kept 10 and live
  // 0, so the subtraction never wraps.
  report.kept = live < keep ? live : keep;
  report.live = live - report.kept;
  wall::TrimHeldWall(lock.Wall(), keep);
  return report;
}

void ReportTidy(const TidyReport& report, std::string& out) {
  out += "dropped: " + std::to_string(report.erased) + " erased, " + std::to_string(report.live) + " live";
  if (report.partialBytes != 0) out += ", a partial last record of " + Counted(report.partialBytes, "byte", "bytes");
  out += "\nkept: " + std::to_string(report.kept) + "\n";
}

int TidyWall(const std::string& path, uint32_t keep, std::string& out) {
  ToolLock lock(path);
  TidyReport report = TidyHeld(lock, keep);
  lock.Release();
  ReportTidy(report, out);
  return kExitOk;
}

}  // namespace walltool
