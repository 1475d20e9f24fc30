// Erasing entries as the door's reading screen erases them: the author
// becomes "<KILL>" and the record is written back in its place, under the
// wall lock; the next trim drops them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace walltool {

// All the numbers are checked first, and all are erased under one hold of
// the lock, so that they name the entries of one and the same wall; a
// number the wall does not have erases nothing and ends the program.
// Tells on `out` what was erased.
int EraseEntries(const std::string& path, const std::vector<uint32_t>& numbers, std::string& out);

}  // namespace walltool
