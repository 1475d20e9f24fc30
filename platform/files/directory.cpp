// SPDX-License-Identifier: Apache-2.0
// A directory held open: the files opened in it stay those of that
// directory, whatever becomes of its path or of links along it; and a
// file replaced as a whole there.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/files/file_support.h"
#include "platform/files/files.h"

namespace platform {

namespace {

// fsync of a directory held open; 0 also where there is nothing to sync: a
// directory opened for its search right alone, a file system that cannot.
int SyncDescriptor(int fd) {
  if (fsync(fd) == 0 || errno == EBADF || errno == EINVAL || errno == EROFS) return 0;
  return errno;
}

}  // namespace

Directory::~Directory() {
  if (fd_ >= 0) close(fd_);
}

void Directory::OpenOf(std::string_view filePath) {
  Close();
  const std::string path = ResolvePath(filePath);
  const size_t slash = path.rfind(kDirSeparator);
  prefix_ = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string dir = prefix_.empty() ? std::string(".") : prefix_;
  int err = InjectedFault(FileOp::kOpen, dir);
  if (err == 0) {
    // Read access lets the directory be synced; a search right is enough
    // for the rest.
    fd_ = OpenRetrying(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0 && errno == EACCES) fd_ = OpenRetrying(dir, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) err = errno;
  }
  // ENOTDIR and ENOENT both mean that the path's directory is not there.
  if (err != 0) FileFailed(err == ENOTDIR ? ENOENT : err, false, path);
}

void Directory::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

std::string Directory::Find(std::string_view name) const {
  const std::string found = ResolvePath(prefix_ + std::string(name));
  const size_t slash = found.rfind(kDirSeparator);
  return slash == std::string::npos ? found : found.substr(slash + 1);
}

bool Directory::Names(std::string_view name, const DosFile& file) const {
  struct stat entry, held;
  if (fd_ < 0 || !file.IsOpen() || fstat(file.Descriptor(), &held) != 0) return false;
  if (fstatat(fd_, Find(name).c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return entry.st_dev == held.st_dev && entry.st_ino == held.st_ino;
}

void Directory::Rename(std::string_view from, std::string_view to) const {
  const std::string source = Find(from);
  const std::string target = Find(to);
  int err = InjectedFault(FileOp::kRename, PathOf(source));
  if (err == 0 && renameat(fd_, source.c_str(), fd_, target.c_str()) != 0) err = errno;
  if (err != 0) FileFailed(err, false, PathOf(source));
  // The new name lasts only once the directory is on disk.
  err = InjectedFault(FileOp::kFlush, PathOf(target));
  if (err == 0) err = SyncDescriptor(fd_);
  if (err != 0) FileFailed(err, true, PathOf(target));
}

void ReplaceFile(const Directory& dir, std::string_view name, std::string_view tempName, unsigned recordSize,
                 const DosFile& like, const std::function<void(DosFile& temp)>& fill) {
  DosFile temp;
  temp.CreateFreshIn(dir, tempName, recordSize);
  TakeModeAndOwner(temp, like);
  fill(temp);
  temp.Flush();
  temp.Close();
  dir.Rename(tempName, name);
}

void ReplaceFile(std::string_view path, std::string_view tempName, unsigned recordSize, const DosFile& like,
                 const std::function<void(DosFile& temp)>& fill) {
  Directory dir;
  dir.OpenOf(path);
  const size_t slash = path.rfind(kDirSeparator);
  ReplaceFile(dir, slash == std::string_view::npos ? path : path.substr(slash + 1), tempName, recordSize, like, fill);
}

void ReplaceFile(std::string_view path, std::string_view tempName, std::string_view bytes) {
  const DosFile none;
  ReplaceFile(path, tempName, 1, none, [&](DosFile& temp) {
    if (KindOf(path) == EntryKind::kFile) TakeModeAndOwner(temp, path);
    if (!bytes.empty()) temp.WriteRecords(bytes.data(), static_cast<uint32_t>(bytes.size()));
  });
}

void SyncDirectory(std::string_view dir) {
  const int fd = open(std::string(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  SyncDescriptor(fd);
  close(fd);
}

}  // namespace platform
