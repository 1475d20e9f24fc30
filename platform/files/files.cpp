// SPDX-License-Identifier: Apache-2.0
// Whole-file and directory operations: existence tests, the appended text
// line, delete, rename, links, the current directory and the environment.
#include "platform/files/files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_support.h"
#include "platform/halt.h"
#include "platform/log_file.h"

namespace platform {
namespace {

// As the kernel's own limit on links followed in one lookup.
constexpr int kMaxLinkHops = 40;

void GiveModeAndOwner(const DosFile& file, const struct stat& old) {
  [[maybe_unused]] int ignored = fchmod(file.Descriptor(), old.st_mode & 07777);
  // Only a privileged process may give a file away; any may pass it to a
  // group it belongs to.
  if (fchown(file.Descriptor(), old.st_uid, old.st_gid) != 0) ignored = fchown(file.Descriptor(), static_cast<uid_t>(-1), old.st_gid);
}

}  // namespace

bool CanOpenForReading(std::string_view name) {
  if (name.empty()) return false;
  const std::string path = ResolvePath(name);
  if (InjectedFault(FileOp::kOpen, path) != 0) return false;
  int fd = OpenForReading(path);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool EntryExists(std::string_view name) {
  if (name.empty()) return false;
  struct stat st;
  return stat(ResolvePath(name).c_str(), &st) == 0;
}

EntryKind KindOf(std::string_view name) {
  struct stat st;
  if (name.empty() || stat(ResolvePath(name).c_str(), &st) != 0) return EntryKind::kNone;
  if (S_ISREG(st.st_mode)) return EntryKind::kFile;
  return S_ISDIR(st.st_mode) ? EntryKind::kDirectory : EntryKind::kOther;
}

const char* AppendTextLine(std::string_view name, std::string_view line) {
  const std::string path = ResolvePath(name);
  const char* refused = nullptr;
  bool created = false;
  int err = InjectedFault(FileOp::kOpen, path);
  int fd = err == 0 ? OpenLog(path, refused, created) : -1;
  if (refused) return refused;
  // One that exists but refuses writing fails here, and is never truncated.
  if (fd < 0) FileFailed(err != 0 ? err : errno, true, path);
  if (created) ShareWithDirectoryGroup(fd, path);
  err = InjectedFault(FileOp::kWrite, path);
  if (err == 0) err = AppendLogText(fd, line, "\r\n");
  int closeErr = InjectedFault(FileOp::kClose, path);
  if (close(fd) != 0 && closeErr == 0 && errno != EINTR) closeErr = errno;
  if (err == 0) err = closeErr;
  if (err != 0) FileFailed(err, true, path);
  return nullptr;
}

void EraseFile(std::string_view name) {
  const std::string path = ResolvePath(name);
  int err = InjectedFault(FileOp::kErase, path);
  if (err == 0 && unlink(path.c_str()) != 0) err = errno;
  if (err != 0) FileFailed(err, false, path);
}

void RenameFile(std::string_view from, std::string_view to) {
  const std::string source = ResolvePath(from);
  const std::string target = ResolvePath(to);
  int err = InjectedFault(FileOp::kRename, source);
  if (err == 0 && rename(source.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) FileFailed(err, false, source);
}

void TakeModeAndOwner(const DosFile& file, std::string_view like) {
  struct stat old;
  if (file.IsOpen() && stat(ResolvePath(like).c_str(), &old) == 0) GiveModeAndOwner(file, old);
}

void TakeModeAndOwner(const DosFile& file, const DosFile& like) {
  struct stat old;
  if (file.IsOpen() && like.IsOpen() && fstat(like.Descriptor(), &old) == 0) GiveModeAndOwner(file, old);
}

namespace {

// A link is trusted when this program's user, root or the owner of its
// directory made it, or when nobody else may write in that directory. Any
// other link in a shared directory (the wall's is group-writable) may have
// been put there in place of a file by anyone of the group, to lead the
// door's writes to a file of the door's own.
bool TrustedLink(const std::string& path) {
  struct stat link, dir;
  if (lstat(path.c_str(), &link) != 0) return true;
  if (link.st_uid == geteuid() || link.st_uid == 0) return true;
  size_t slash = path.rfind('/');
  std::string parent = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  if (stat(parent.c_str(), &dir) != 0) return true;
  return link.st_uid == dir.st_uid || (dir.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string FollowLinks(std::string_view name) {
  std::string path = ResolvePath(name);
  char target[PATH_MAX];
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof target)) break;
    if (!TrustedLink(path)) RunError(5, path, "a link of another user in a shared directory, not followed");
    std::string_view next(target, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (next.front() == '/' || slash == std::string::npos) {
      path.assign(next);
    } else {
      path.resize(slash + 1);
      path.append(next);
    }
  }
  return path;
}

bool GetCurrentDir(std::string& dir) {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return false;
  dir = buffer;
  return true;
}

bool ChangeDir(std::string_view dir) {
  if (dir.empty()) return true;
  return chdir(ResolvePath(dir).c_str()) == 0;
}

std::string GetEnv(const char* name) {
  const char* value = getenv(name);
  return value != nullptr ? value : "";
}

std::string ProgramDir() {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
  if (n <= 0 || n == static_cast<ssize_t>(sizeof exe)) return "./";
  std::string dir(exe, static_cast<size_t>(n));
  return dir.substr(0, dir.rfind('/') + 1);
}

bool DirectoryWritable(std::string_view dir) {
  const std::string path = dir.empty() ? std::string(".") : std::string(dir);
  return access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace platform
