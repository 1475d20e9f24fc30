// SPDX-License-Identifier: Apache-2.0
// An export as a reader finds it: the chosen format written to standard
// output, or into a file beside the one --output names, flushed and renamed
// over it, so that a web server or a BBS showing it never reads half.
#pragma once
#include <string>

#include "tools/wall/wall_tool_args.h"

namespace walltool {

// The newest entries of the wall at `wallPath` (found, held and read under
// its lock as every command does) in the format `args` chose, into `out`.
void ExportWall(const ToolArgs& args, const std::string& wallPath, std::string& out);

// The same into args.output, replaced as a whole: the new file takes the
// mode (and, where the program may, the owner) of the one it replaces, or
// 0644 less the umask. A link there is followed only by the trust rule of
// the wall's own links; a link of another user in a shared directory is
// refused (run-time error 5), as is a name that stands for no regular file.
void ExportToFile(const ToolArgs& args, const std::string& wallPath);

}  // namespace walltool
