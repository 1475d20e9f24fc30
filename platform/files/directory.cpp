// SPDX-License-Identifier: Apache-2.0
// A directory held open: the files opened in it stay those of that
// directory, whatever becomes of its path or of links along it; and a
// file replaced as a whole there.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/files/file_support.h"
#include "platform/files/files.h"
#include "platform/end/halt.h"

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

bool Directory::Hold(int fd, std::string prefix) {
  Close();
  if (fd < 0) return false;
  fd_ = fd;
  prefix_ = std::move(prefix);
  return true;
}

void Directory::OpenOf(std::string_view filePath) {
  const std::string path = ResolvePath(filePath);
  const size_t slash = path.rfind(kDirSeparator);
  const std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string dir = prefix.empty() ? std::string(".") : prefix;
  Refusal refusal;
  int err = InjectedFault(FileOp::kOpen, dir);
  if (err == 0 && !Hold(OpenTrustedDirectory(dir, refusal), prefix)) err = errno;
  if (refusal) RunError(5, refusal.path, refusal.why);
  // ENOTDIR and ENOENT both mean that the path's directory is not there.
  if (err != 0) FileFailed(err == ENOTDIR ? ENOENT : err, false, path);
}

bool Directory::OpenTrusted(std::string_view path, Refusal& refusal) {
  const std::string dir = ResolvePath(path.empty() ? "." : path);
  refusal = {};
  int err = InjectedFault(FileOp::kOpen, dir);
  if (err != 0) {
    Close();
    errno = err;
    return false;
  }
  const std::string prefix = dir == "." ? std::string() : dir + (dir.back() == kDirSeparator ? "" : "/");
  return Hold(OpenTrustedDirectory(dir, refusal), prefix);
}

bool Directory::OpenIn(const Directory& parent, std::string_view name, Refusal& refusal, unsigned makeMode) {
  refusal = {};
  const std::string entry = parent.Find(name);
  int err = InjectedFault(FileOp::kOpen, parent.PathOf(entry));
  if (err == 0 && makeMode != 0 && mkdirat(parent.fd_, entry.c_str(), static_cast<mode_t>(makeMode)) != 0 &&
      errno != EEXIST)
    err = errno;
  if (err != 0) {
    Close();
    errno = err;
    return false;
  }
  const std::string shown = parent.Path();
  return Hold(OpenTrustedDirectoryIn(parent.fd_, entry, shown == "." ? std::string() : shown, refusal),
              parent.PathOf(entry) + "/");
}

void Directory::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

unsigned Directory::Owner() const {
  struct stat st;
  return fd_ >= 0 && fstat(fd_, &st) == 0 ? st.st_uid : 0;
}

std::string Directory::Find(std::string_view name) const {
  // A name with directories in it is found from its path, as ResolvePath
  // finds it.
  if (name.find_first_of("/\\") != std::string_view::npos) {
    const std::string found = ResolvePath(prefix_ + std::string(name));
    return found.size() >= prefix_.size() ? found.substr(prefix_.size()) : found;
  }
  std::string entry(name);
  struct stat st;
  if (fd_ < 0 || entry.empty() || fstatat(fd_, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return entry;
  std::string found;
  return FindIgnoringCaseAt(fd_, entry, found) ? found : entry;
}

bool ForEachName(int dirFd, const std::string& path, const std::function<void(std::string_view name)>& each) {
  // A descriptor of its own: a held one may be O_PATH, and reading moves
  // the position.
  const int fd = OpenAtRetrying(dirFd, path.empty() ? "." : path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
  if (d == nullptr) {
    if (fd >= 0) close(fd);
    return false;
  }
  while (dirent* entry = readdir(d)) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") each(name);
  }
  closedir(d);
  return true;
}

std::vector<std::string> Directory::Entries() const {
  std::vector<std::string> names;
  if (fd_ >= 0) ForEachName(fd_, ".", [&](std::string_view name) { names.emplace_back(name); });
  return names;
}

std::vector<std::string> NamesIn(std::string_view dir) {
  std::vector<std::string> names;
  ForEachName(AT_FDCWD, std::string(dir), [&](std::string_view name) { names.emplace_back(name); });
  return names;
}

bool Directory::Names(std::string_view name, const DosFile& file) const {
  struct stat entry, held;
  if (fd_ < 0 || !file.IsOpen() || fstat(file.Descriptor(), &held) != 0) return false;
  if (fstatat(fd_, Find(name).c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return entry.st_dev == held.st_dev && entry.st_ino == held.st_ino;
}

void Directory::Rename(std::string_view from, std::string_view to) const { MoveTo(from, *this, to); }

void Directory::MoveTo(std::string_view from, const Directory& target, std::string_view to) const {
  const std::string source = Find(from);
  const std::string destination = target.Find(to);
  int err = InjectedFault(FileOp::kRename, PathOf(source));
  if (err == 0 && renameat(fd_, source.c_str(), target.fd_, destination.c_str()) != 0) err = errno;
  if (err != 0) FileFailed(err, false, PathOf(source));
  // The new name lasts only once the directory is on disk, and the old one
  // is gone only once its own is.
  err = InjectedFault(FileOp::kFlush, target.PathOf(destination));
  if (err == 0) err = SyncDescriptor(target.fd_);
  if (err == 0 && &target != this) err = SyncDescriptor(fd_);
  if (err != 0) FileFailed(err, true, target.PathOf(destination));
}

void Directory::Erase(std::string_view name) const {
  const std::string entry = Find(name);
  int err = InjectedFault(FileOp::kErase, PathOf(entry));
  if (err == 0 && unlinkat(fd_, entry.c_str(), 0) != 0) err = errno;
  if (err != 0) FileFailed(err, false, PathOf(entry));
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
