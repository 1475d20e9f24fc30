// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/wall_erase.h"

#include <algorithm>
#include <optional>

#include "tools/wall/wall_listing.h"
#include "tools/wall/wall_tidy.h"
#include "tools/wall/wall_tool_exit.h"
#include "wall/erase_journal.h"
#include "wall/trim_wall.h"
#include "wall/wall_file.h"

namespace walltool {

int EraseEntries(const std::string& path, const std::vector<uint32_t>& numbers, bool markOnly, std::string& out) {
  std::vector<uint32_t> wanted = numbers;
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

  ToolLock lock(path);
  WallRecords wall(lock.File());
  if (uint32_t missing = MissingEntry(wall.Count(), wanted); missing != 0) {
    lock.Release();
    RequireEntry(wall.Count(), missing);
  }
  // The erased entries as they were, for the report.
  std::vector<std::pair<uint32_t, wall::WallEntry>> erased;
  for (uint32_t number : wanted) {
    const wall::WallEntry seen = wall.At(number - 1);
    if (wall::IsErased(seen)) {
      out += "#" + std::to_string(number) + " was erased already\n";
      continue;
    }
    // Under the lock the entry stands where it was read; the door's check
    // of it is kept all the same.
    if (!wall::EraseHeldEntry(lock.Wall(), number, seen)) {
      lock.Release();
      ToolFailed(kExitEntryGone, "entry #" + std::to_string(number) + " changed or gone: not erased");
    }
    erased.emplace_back(number - 1, seen);
  }
  // In the same hold of the lock, so that what the sysop erased is gone
  // from the next reader's screen at once.
  std::optional<TidyReport> tidied;
  if (!markOnly) tidied = TidyHeld(lock, wall::kKeepAll);
  const uint32_t untold = erased.empty() ? 0 : wall::UntoldErasures(lock.Wall().Dir());
  lock.Release();
  if (!erased.empty()) {
    out += "erased:\n";
    ListColumns columns;
    for (const auto& [index, entry] : erased) columns.Fit(index, entry);
    for (const auto& [index, entry] : erased) ListLine(columns, index, entry, Charset::kUtf8, out);
  }
  if (tidied) ReportTidy(*tidied, out);
  if (untold > 0)
    out += std::to_string(untold) + (untold == 1 ? " erasure" : " erasures") + " past the " +
           std::to_string(wall::kMostErased) + " that " + wall::kErasedName +
           " holds will not be told to the FTN area (ftn export empties it)\n";
  return kExitOk;
}

}  // namespace walltool
