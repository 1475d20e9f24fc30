// Finding entries on the reading screen: by the date they were written, by
// their whole author, or by a text inside one of their lines.
#pragma once
#include <string>
#include <string_view>

#include "wall/wall_match.h"

// Asks for the mode and the text to look for; the text may be empty.
SearchMode AskSearchMode(std::string& searchText);

// Whether the entry is to be shown; starts a new line for every entry
// examined, shown or not (EntryFits is the test).
bool EntryMatches(const WallEntry& entry, SearchMode mode, std::string_view searchText);
