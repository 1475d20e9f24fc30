// SPDX-License-Identifier: Apache-2.0
#include "platform/system_calls.h"

#include <errno.h>
#include <fcntl.h>

namespace platform {

int OpenRetrying(const std::string& path, int flags, unsigned mode) { return OpenAtRetrying(AT_FDCWD, path, flags, mode); }

int OpenAtRetrying(int dirFd, const std::string& path, int flags, unsigned mode) {
  int fd;
  do {
    fd = openat(dirFd, path.c_str(), flags, static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace platform
