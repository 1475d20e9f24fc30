// SPDX-License-Identifier: Apache-2.0
// Reads the drop file the BBS wrote about its caller into CallerInfo: the
// type the door was asked for (DORINFO1.DEF, DOOR.SYS in its three
// layouts, DOOR32.SYS).
#pragma once
#include <string>
#include <string_view>

#include "kit/bbs/drop_file_types.h"

namespace kit {

// The sysop's own names for the BBS and for themself (the configuration's),
// taken where the drop file names none (empty, or the readers' stand-ins
// "BBS" and "Sysop"); a drop file that names them wins.
struct ConfiguredNames {
  std::string_view bbsName;
  std::string_view sysopName;
};

// Reads the drop file of `type` (the one the door's first argument asks
// for) in `directory`. Ends the program with 4 when the file is missing, 6
// when the directory cannot be entered. On every node the DORINFO file is
// DORINFO1.DEF.
void ReadDropFile(std::string_view directory, const DropFileType& type = DefaultDropFileType(),
                  const ConfiguredNames& names = {});
// "no DORINFO1.DEF in /srv/bbs/node1": the name as the sysop knows it, the
// directory whole.
std::string MissingDropFileLine(std::string_view path);

// The start value of the read: whether the sysop named the caller's line
// (QV_REMOTE=ON), so that a drop file that says local is a remote caller on
// COM1. BBS packages that run a door on standard input and output may
// write "local" although a caller is there.
void ResetDropFile(bool callerOnLine = false);

}  // namespace kit
