// SPDX-License-Identifier: Apache-2.0
// What the file units share: the fault seam's check, the run-time error of
// a failed call, and loops that carry a transfer through EINTR and short
// counts.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files/files.h"
#include "platform/system_calls.h"

namespace platform {

// The errno the installed fault asks for this operation (0 for none).
int InjectedFault(FileOp op, const std::string& path);

// Ends the program with the run-time error of a failed call. A missing
// entry is "path not found" when its directory is missing too, as on DOS.
[[noreturn]] void FileFailed(int err, bool writing, const std::string& path);

// Reads until `size` bytes arrived or the file ended; `got` tells how many.
// Returns 0 or the errno of the failed read.
int ReadFully(int fd, void* data, size_t size, size_t& got);
// Writes all of `size` bytes; a write that takes nothing counts as a full
// disk. Returns 0 or the errno.
int WriteFully(int fd, const void* data, size_t size);

// A descriptor open for reading (-1 when it cannot be opened), and whether
// it is a regular file. Never blocks on a FIFO without a writer or a
// device that waits for a carrier.
int OpenReadable(const std::string& path, bool& regular);
// The same, refusing directories.
int OpenForReading(const std::string& path);

// The one reading of a directory's names: `each` is given every name of
// the directory `path` in the one open as `dirFd` ("." for that one
// itself), "." and ".." left out, in the directory's order. False when it
// cannot be read.
bool ForEachName(int dirFd, const std::string& path, const std::function<void(std::string_view name)>& each);

// The entry of the directory open as `dirFd` that is `name` but for case
// (the first in byte order of several); false when there is none.
bool FindIgnoringCaseAt(int dirFd, std::string_view name, std::string& found);

// A file just created at `path` is made readable and writable by the group
// when its directory is set-group-ID (shared by that group), whatever the
// umask. Best effort: nothing fails.
void ShareWithDirectoryGroup(int fd, const std::string& path);

}  // namespace platform
