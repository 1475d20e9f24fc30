// SPDX-License-Identifier: Apache-2.0
// Erasing entries as the door's reading screen erases them: the author
// becomes "<KILL>" and the record is written back in its place, under the
// wall lock; then, in the same hold of the lock, the door's trim drops the
// erased entries, unless only the marks are wanted (the next trim drops
// them then).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace walltool {

// All the numbers are checked first, and all are erased under one hold of
// the lock, so that they name the entries of one and the same wall; a
// number the wall does not have erases nothing and ends the program.
// Tells on `out` what was erased and what was dropped.
int EraseEntries(const std::string& path, const std::vector<uint32_t>& numbers, bool markOnly, std::string& out);

}  // namespace walltool
