// SPDX-License-Identifier: Apache-2.0
// Tidying the wall from the shell: the door's own trim under the wall lock,
// dropping the erased entries (and, when asked, all but the newest live
// ones), with a report of what went.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/wall/wall_target.h"

namespace walltool {

struct TidyReport {
  uint32_t erased = 0;        // erased entries dropped
  uint32_t live = 0;          // live entries dropped, beyond the newest kept
  uint32_t kept = 0;          // live entries left
  uint32_t partialBytes = 0;  // of a partial last record dropped
};

// The trim on the wall held by `lock`, keeping the newest `keep` live
// entries (kKeepAll for every one); the lock stays held.
TidyReport TidyHeld(ToolLock& lock, uint32_t keep);
// "dropped: E erased, L live" (and the partial record), then "kept: K".
void ReportTidy(const TidyReport& report, std::string& out);

// scrawl-wall tidy: the same with the lock taken for it.
int TidyWall(const std::string& path, uint32_t keep, std::string& out);

}  // namespace walltool
