// SPDX-License-Identifier: Apache-2.0
#include "ftn/ftn_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/files.h"
#include "platform/halt.h"

namespace ftn {

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  if (platform::KindOf(path) == platform::EntryKind::kNone) return false;
  platform::DosFile file;
  file.ResetForReading(path, 1);
  bytes.resize(file.SizeInBytes());
  if (!bytes.empty()) bytes.resize(file.ReadAt(0, bytes.data(), static_cast<uint32_t>(bytes.size())));
  file.Close();
  return true;
}

InboundFile::~InboundFile() { Close(); }

void InboundFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void InboundFile::Rewind() {
  if (lseek(fd_, 0, SEEK_SET) != 0) platform::RunError(100, path_);
}

void InboundFile::ReadAll(std::string& bytes) {
  bytes.resize(bytes_);
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) platform::RunError(100, path_);
    if (n == 0) break;  // cut shorter meanwhile
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
}

Inbound::~Inbound() {
  if (fd_ >= 0) close(fd_);
}

bool Inbound::Open(const std::string& path, std::string& why) {
  fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    why = std::strerror(errno);
    return false;
  }
  path_ = path;
  return true;
}

std::vector<std::string> Inbound::Names() const {
  std::vector<std::string> names;
  int copy = dup(fd_);
  DIR* d = copy < 0 ? nullptr : fdopendir(copy);
  if (d == nullptr) {
    if (copy >= 0) close(copy);
    return names;
  }
  rewinddir(d);
  while (dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

Inbound::Opened Inbound::OpenFile(const std::string& name, uint64_t most, InboundFile& file) const {
  file.Close();
  // Non-blocking, so that a FIFO's open does not wait for a writer.
  int fd = openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? Opened::kGone : Opened::kNotRegular;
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
  file.path_ = path_ + "/" + name;
  return Opened::kFile;
}

std::string Inbound::Refused(Opened opened, uint64_t most) {
  if (opened == Opened::kTooLarge) return "larger than " + std::to_string(most) + " bytes";
  return "not a regular file";
}

std::string Inbound::MoveToBad(const std::string& name, std::string& why) const {
  if (mkdirat(fd_, kBadDir, 0777) != 0 && errno != EEXIST) platform::RunError(platform::DosErrorCode(errno, true), path_ + "/" + kBadDir);
  int bad = openat(fd_, kBadDir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (bad < 0) {
    why = std::string(kBadDir) + "/ is not a directory of its own";
    return {};
  }
  std::string target = name;
  struct stat st;
  for (int n = 1; fstatat(bad, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0; ++n) target = name + "," + std::to_string(n);
  if (renameat(fd_, name.c_str(), bad, target.c_str()) != 0) {
    close(bad);
    platform::RunError(platform::DosErrorCode(errno, true), path_ + "/" + name);
  }
  fsync(bad);
  fsync(fd_);
  close(bad);
  return target;
}

void Inbound::Remove(const std::string& name, const InboundFile& file) const {
  struct stat st;
  if (fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_dev != file.device_ ||
      st.st_ino != file.inode_)
    return;
  if (unlinkat(fd_, name.c_str(), 0) != 0 && errno != ENOENT)
    platform::RunError(platform::DosErrorCode(errno, true), path_ + "/" + name);
  fsync(fd_);
}

}  // namespace ftn
