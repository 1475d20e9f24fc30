// SPDX-License-Identifier: Apache-2.0
// The title of the wall's web page and feed: the sysop's own, or the wall
// of the BBS that scrawl.cfg names, found beside the wall or in the door
// home above it (HOME/wall/scrawl.dat, HOME/scrawl.cfg).
#pragma once
#include <string>

namespace walltool {

// In UTF-8: `given` when it is not empty, else "The wall of BBSNAME", else
// "The wall" when no readable scrawl.cfg names a BBS.
std::string WallTitle(const std::string& given, const std::string& wallPath);

}  // namespace walltool
