// SPDX-License-Identifier: Apache-2.0
// The system calls that a signal may break in on, carried through EINTR,
// for every room that opens files: the logs and the files alike.
#pragma once
#include <string>

namespace platform {

// open(2) carried through EINTR: the descriptor, or -1 with errno set.
int OpenRetrying(const std::string& path, int flags, unsigned mode = 0);
// The same for a path taken in the directory open as `dirFd`.
int OpenAtRetrying(int dirFd, const std::string& path, int flags, unsigned mode = 0);

}  // namespace platform
