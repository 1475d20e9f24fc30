// SPDX-License-Identifier: Apache-2.0
// Output to a terminal or socket that may stop taking it (Scroll Lock, a
// frozen ssh session, a reader that went away) without the program ever
// blocking in a write for more than a bound it chooses.
#pragma once
#include <sys/types.h>

#include <cstddef>

namespace platform {

// A write-only, non-blocking description of the terminal `fd` is on, of
// this process alone, so that the description it shares with the BBS or
// the shell keeps its flags; -1 when the terminal cannot be opened anew.
int OpenOwnOutput(int fd);

// Writes `data`, waiting at most `waitMs` in all for room; a signal ends
// the wait at once. Returns how many bytes were taken, or -1 when the
// descriptor failed (the reader is gone). On a blocking descriptor each
// write follows a poll and is kept small. Async-signal-safe.
ssize_t WriteBounded(int fd, const char* data, size_t size, int waitMs, bool nonBlocking);

}  // namespace platform
