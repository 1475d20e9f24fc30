// SPDX-License-Identifier: Apache-2.0
// The wall as a web page: each entry drawn as the reading screen draws it,
// in its colours (the PC's sixteen), code page 437 as UTF-8, in a monospace
// font; one self-contained file with no scripts, which its content policy
// forbids too.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/wall/wall_target.h"

namespace walltool {

void ExportHtml(WallRecords& wall, const Chosen& chosen, std::string& out);

}  // namespace walltool
