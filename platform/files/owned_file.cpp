// SPDX-License-Identifier: Apache-2.0
// A small file of settings or state, read whole only when its owner is one
// the trust rule trusts.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/end/halt.h"
#include "platform/files/file_support.h"
#include "platform/files/files.h"
#include "platform/files/trusted_path.h"

namespace platform {

// Reads a whole file into `bytes` after judging the very descriptor it then reads from. Type,
// owner and size come from one fstat, so another file put at that path afterwards does not change
// the verdict. False means only that the open found nothing there (ENOENT); true also covers a
// file turned down, so the caller must look at `refused` before using `bytes`, which a refusal
// leaves as it was.
bool ReadOwnedFile(const std::string& path, uint64_t most, std::string& bytes, std::string& refused) {
  refused.clear();
  const std::string real = FollowLinks(path);
  Directory dir;
  dir.OpenOf(real);
  const std::string name = real.substr(real.rfind('/') + 1);
  int fd = OpenAtRetrying(dir.Descriptor(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0 && errno == ENOENT) return false;
  if (fd < 0 && errno == ELOOP) {
    refused = "a link the trust rule does not follow";
    return true;
  }
  if (fd < 0) RunError(DosErrorCode(errno, false), real);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    refused = "not a regular file";
  else if (!TrustedOwner(st.st_uid))
    refused = "a file of " + UserText(st.st_uid) + ", not of root, this program's user or the home's owner";
  else if (static_cast<uint64_t>(st.st_size) > most)
    refused = "larger than " + std::to_string(most) + " bytes";
  if (!refused.empty()) {
    close(fd);
    return true;
  }
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  if (ReadFully(fd, bytes.data(), bytes.size(), got) != 0) RunError(100, real);
  // A file cut shorter since the fstat gives fewer bytes than were sized for; the unread tail is
  // dropped.
  bytes.resize(got);
  close(fd);
  return true;
}

}  // namespace platform
