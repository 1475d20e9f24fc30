// SPDX-License-Identifier: Apache-2.0
#include "platform/logs/log_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system_calls.h"
#include "platform/text/shown_text.h"

namespace platform {
namespace {

constexpr int kAppend = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr char kLink[] = "a symbolic link, not followed";
constexpr char kNotRegular[] = "not a regular file";
constexpr char kOtherNames[] = "a file with another name (a hard link), not written";

// What an open that failed says of the name: a link (O_NOFOLLOW), a FIFO
// or device with no one on its other end (O_NONBLOCK), a directory.
const char* RefusedBy(int err) {
  if (err == ELOOP) return kLink;
  if (err == ENXIO || err == EISDIR || err == EWOULDBLOCK) return kNotRegular;
  return nullptr;
}

}  // namespace

int OpenLog(const std::string& path, const char*& refused, bool& created) {
  refused = nullptr;
  created = false;
  int fd = -1;
  // A second look only when another node made the log in between.
  for (int look = 0; look < 2; ++look) {
    fd = OpenRetrying(path, kAppend);
    if (fd >= 0 || errno != ENOENT) break;
    // A dangling link is an entry too: O_EXCL never creates through it.
    fd = OpenRetrying(path, kAppend | O_CREAT | O_EXCL, 0666);
    created = fd >= 0;
    if (fd >= 0 || errno != EEXIST) break;
  }
  if (fd < 0) {
    refused = RefusedBy(errno);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  if (!S_ISREG(st.st_mode) || st.st_nlink > 1) {
    refused = S_ISREG(st.st_mode) ? kOtherNames : kNotRegular;
    close(fd);
    return -1;
  }
  return fd;
}

int AppendLogText(int fd, std::string_view text, std::string_view end) {
  std::string line;
  line.reserve(text.size() + end.size());
  for (char c : text) line += VisibleChar(c);
  line.append(end);
  // One write: a regular file takes it whole or the disk is full.
  ssize_t n;
  do {
    n = write(fd, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno;
  return static_cast<size_t>(n) == line.size() ? 0 : ENOSPC;
}

int AppendLogLine(const std::string& path, std::string_view text, std::string_view end, const char*& refused) {
  bool created;
  int fd = OpenLog(path, refused, created);
  if (fd < 0) return refused ? -1 : errno;
  int err = AppendLogText(fd, text, end);
  if (close(fd) != 0 && err == 0) err = errno;
  return err;
}

}  // namespace platform
