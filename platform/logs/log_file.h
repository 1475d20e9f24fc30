// SPDX-License-Identifier: Apache-2.0
// The one way a line is added to a log (the error log, the debug log). A
// log lives in a directory that other users of the BBS's group may write,
// and a door often runs as root: whatever such a user put under the log's
// name (a link to someone else's file, a FIFO, a device) must not become
// a place the door writes to, or a wait that never ends.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// Opens `path` for appending: never through a symbolic link, created only
// where nothing stands under the name (exclusively), without waiting on a
// FIFO or a device, and kept only when it is a regular file with no other
// name (a hard link). Returns the descriptor, `created` telling whether
// this call made the file; or -1 with `refused` saying why the name is no
// safe log (errno then means nothing), or with `refused` null and errno
// the failure.
int OpenLog(const std::string& path, const char*& refused, bool& created);

// Appends `text` with each control character (below space, and DEL)
// replaced by '?', then `end`, in one write, so that no text becomes a
// second line and lines of several nodes never interleave. Returns 0 or
// the errno of the failed write.
int AppendLogText(int fd, std::string_view text, std::string_view end);

// The three together, for a line that is the whole of a visit to the log:
// 0, or the errno of the open, the write or the close that failed, or -1
// with `refused` saying why the name is no safe log.
int AppendLogLine(const std::string& path, std::string_view text, std::string_view end, const char*& refused);

}  // namespace platform
