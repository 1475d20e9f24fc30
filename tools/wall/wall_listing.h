// SPDX-License-Identifier: Apache-2.0
// The wall as the sysop reads it in the shell: one line per entry, or one
// entry whole as the reading screen shows it to callers without ANSI.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/wall/wall_output.h"
#include "tools/wall/wall_target.h"

namespace walltool {

// The columns of a listing, wide enough for every entry fitted to them.
struct ListColumns {
  size_t number = 1, date = 0, author = 0;
  void Fit(uint32_t index, const wall::WallEntry& entry);
};
// Number, date, author and first line of one entry (at position `index`,
// from 0), in the columns.
void ListLine(const ListColumns& columns, uint32_t index, const wall::WallEntry& entry, Charset charset,
              std::string& out);
// The chosen entries, one line each: the wall is read twice, once for the
// columns' widths.
void ListEntries(WallRecords& wall, const Chosen& chosen, Charset charset, std::string& out);
// Entry `number`, erased or not; a number the wall does not have ends the
// program with the usage exit code.
void ShowEntry(WallRecords& wall, uint32_t number, Charset charset, std::string& out);

// Stops the program when the wall of `records` records has no entry of
// that number.
void RequireEntry(uint32_t records, uint32_t number);
// The first of the numbers that the wall has no entry of; 0 for none.
uint32_t MissingEntry(uint32_t records, const std::vector<uint32_t>& numbers);

}  // namespace walltool
