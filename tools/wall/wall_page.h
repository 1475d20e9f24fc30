// SPDX-License-Identifier: Apache-2.0
// The wall as a web page for a BBS's site: each entry a box drawn as the
// reading screen draws it, in its colours (the PC's sixteen), code page 437
// as UTF-8, in a monospace font, on a dark ground; rows that do not fit a
// narrow window wrap inside their box. One self-contained file with no
// scripts, which its content policy forbids too; or the entries alone, as
// one section with a style of its own, for a page of the sysop's.
#pragma once
#include <string>

#include "tools/wall/wall_target.h"

namespace walltool {

// `title` in UTF-8, for the page's title and heading.
void ExportHtml(WallRecords& wall, const Chosen& chosen, const std::string& title, bool fragment, std::string& out);

}  // namespace walltool
