// SPDX-License-Identifier: Apache-2.0
#include "platform/files/spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/end/halt.h"
#include "platform/files/file_support.h"

namespace platform {

// Opens, reads, renames and removes the entries of one directory that a Spool holds open. OpenFile
// looks a name up in that directory and, on kFile alone, hands the SpoolFile its descriptor, size,
// device and inode. ReadAll later relies on that size, and Remove on that device and inode. The
// SpoolFile owns the descriptor and closes it here at the latest.
SpoolFile::~SpoolFile() { Close(); }

void SpoolFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void SpoolFile::Rewind() {
  if (lseek(fd_, 0, SEEK_SET) != 0) RunError(100, path_);
}

// Reads at its own offsets, so the descriptor's position neither matters nor moves. For 100 bytes,
// a first pread of 60 is followed by one for 40 at offset 60; what was added since OpenFile is not
// read.
void SpoolFile::ReadAll(std::string& bytes) {
  bytes.resize(bytes_);
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RunError(100, path_);
    if (n == 0) break;  // cut shorter meanwhile
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
}

bool Spool::Open(const std::string& path, Refusal& refusal) { return dir_.OpenTrusted(path, refusal); }

std::vector<std::string> Spool::Names() const {
  std::vector<std::string> names = dir_.Entries();
  std::sort(names.begin(), names.end());
  return names;
}

Spool::Opened Spool::OpenFile(const std::string& name, uint64_t most, SpoolFile& file) const {
  // Closed first, so that after any result but kFile the descriptor is -1 and not that of an
  // earlier file.
  file.Close();
  file.error_ = 0;
  // Non-blocking, so that a FIFO's open does not wait for a writer.
  int fd = OpenAtRetrying(dir_.Descriptor(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return Opened::kGone;
    // A link (O_NOFOLLOW), a socket or a device without a driver.
    if (errno == ELOOP || errno == ENXIO || errno == ENODEV) return Opened::kNotRegular;
    // Kept for Refused, as later calls may change errno.
    file.error_ = errno;
    return Opened::kUnreadable;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Opened::kNotRegular;
  }
  if (static_cast<uint64_t>(st.st_size) > most) {
    close(fd);
    return Opened::kTooLarge;
  }
  file.fd_ = fd;
  file.bytes_ = static_cast<uint64_t>(st.st_size);
  file.device_ = st.st_dev;
  file.inode_ = st.st_ino;
  file.path_ = dir_.PathOf(name);
  return Opened::kFile;
}

std::string Spool::Refused(Opened opened, uint64_t most, const SpoolFile& file) {
  if (opened == Opened::kTooLarge) return "larger than " + std::to_string(most) + " bytes";
  if (opened == Opened::kUnreadable) return std::strerror(file.error_);
  return "not a regular file";
}

std::string Spool::MoveAside(const std::string& name, std::string_view aside, std::string& why) const {
  Directory into;
  Refusal refusal;
  if (!into.OpenIn(dir_, aside, refusal, 0777)) {
    why = refusal ? refusal.Line() : dir_.PathOf(aside) + ": " + std::strerror(errno);
    return {};
  }
  std::string target = name;
  struct stat st;
  // With "a" and "a,1" taken, this ends at "a,2". Links are not followed, so a dangling one also
  // counts as taken.
  for (int n = 1; fstatat(into.Descriptor(), target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0; ++n)
    target = name + "," + std::to_string(n);
  dir_.MoveTo(name, into, target);
  return target;
}

void Spool::Remove(const std::string& name, const SpoolFile& file) const {
  struct stat st;
  // Close leaves device and inode set, so `file` may be closed before this.
  if (fstatat(dir_.Descriptor(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_dev != file.device_ ||
      st.st_ino != file.inode_)
    return;
  dir_.Erase(name);
  SyncDirectory(dir_.Path());
}

}  // namespace platform
