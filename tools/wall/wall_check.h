// SPDX-License-Identifier: Apache-2.0
// The soundness of a wall: its records, live and erased, those whose length
// bytes claim more than their field holds, and a record cut short at the
// end. The repair drops a record cut short; damaged records it marks erased
// and then tidies the wall as the door's trim does, which drops them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/wall/wall_target.h"

namespace walltool {

// Numbers of damaged entries named in the report; the rest are counted.
constexpr size_t kDamagedNamed = 20;

struct WallHealth {
  uint32_t live = 0;
  uint32_t erased = 0;
  uint32_t damagedCount = 0;
  std::vector<uint32_t> damaged;  // the first kDamagedNamed entry numbers
  uint32_t partialBytes = 0;
  bool Sound() const { return damagedCount == 0 && partialBytes == 0; }
};

// A length byte beyond its field: the door shows the field whole.
bool IsDamaged(const wall::WallEntry& entry);
WallHealth Examine(WallRecords& wall);

// The report of the wall at `path`, repaired first when asked (one line for
// each damaged entry erased); the exit code says whether the wall is sound
// now, and the report of an unsound one ends with what --repair would drop.
int CheckWall(const std::string& path, bool repair, std::string& out);

}  // namespace walltool
