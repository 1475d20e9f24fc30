// SPDX-License-Identifier: Apache-2.0
// Finding entries on the reading screen: by the date they were written, by
// their whole author, or by a text inside one of their lines.
#pragma once
#include <string>
#include <string_view>

#include "wall/wall_match.h"

namespace door {

// Asks for the mode and the text to look for; the text may be empty.
wall::SearchMode AskSearchMode(std::string& searchText);

}  // namespace door
