// SPDX-License-Identifier: Apache-2.0
// The wall as an Atom feed (RFC 4287) for feed readers: one entry per live
// entry, newest first, each with the id that stays with it (the JSON id),
// its day, its author and its lines.
#pragma once
#include <string>

#include "tools/wall/wall_target.h"

namespace walltool {

// `title` in UTF-8; the feed's own id comes from the real wall's path.
void ExportAtom(WallRecords& wall, const Chosen& chosen, const std::string& title, const std::string& wallPath,
                std::string& out);

}  // namespace walltool
