// SPDX-License-Identifier: Apache-2.0
// Which entries a search finds: by the date they were written, by their
// whole author, or by a text inside one of their lines.
#pragma once
#include <string_view>

#include "wall/wall_entry.h"

namespace wall {

enum class SearchMode { kDate, kAuthor, kText };

// Whether the entry fits the search; the text is compared as the door's
// search takes it (upper case for author and text; a date by its month,
// day and year, leading zeros or none).
bool EntryFits(const WallEntry& entry, SearchMode mode, std::string_view searchText);

}  // namespace wall
