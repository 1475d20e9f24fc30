// The wall as the sysop reads it in the shell: one line per entry, or one
// entry whole as the reading screen shows it to callers without ANSI.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/wall/wall_output.h"
#include "tools/wall/wall_target.h"

namespace walltool {

// Positions (from 0) of the wall's entries; the erased ones only with `all`.
std::vector<uint32_t> EntriesToList(const WallRecords& wall, bool all);
// Number, date, author and first line of the chosen entries, in columns,
// one line each.
void ListEntries(const WallRecords& wall, const std::vector<uint32_t>& chosen, Charset charset, std::string& out);
// Entry `number`, erased or not; a number the wall does not have ends the
// program with the usage exit code.
void ShowEntry(const WallRecords& wall, uint32_t number, Charset charset, std::string& out);

// Stops the program when the wall of `records` records has no entry of
// that number.
void RequireEntry(uint32_t records, uint32_t number);
// The first of the numbers that the wall has no entry of; 0 for none.
uint32_t MissingEntry(uint32_t records, const std::vector<uint32_t>& numbers);

}  // namespace walltool
