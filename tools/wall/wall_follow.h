// SPDX-License-Identifier: Apache-2.0
// export --follow: the export file kept current. The wall's directory is
// watched (inotify): a door's append or erase, a trim's rename, a sysop's
// tidy all count, and the changes of about a second become one export.
// Between changes nothing runs. Each export is made by a child process of
// its own, so that a wall gone or unreadable (which ends that process, as
// every failure ends these programs) costs one line and a retry.
#pragma once
#include "tools/wall/wall_tool_args.h"

namespace walltool {

// Until SIGTERM, SIGINT or SIGHUP, which end it with 0 once an export
// under way is whole.
int FollowWall(const ToolArgs& args);

}  // namespace walltool
