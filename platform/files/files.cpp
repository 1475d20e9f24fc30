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
#include "platform/end/halt.h"
#include "platform/logs/log_file.h"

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

std::string FollowLinks(std::string_view name) {
  std::string path = ResolvePath(name);
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    // The link is read from its directory as the rule reaches it, and
    // judged by what was opened, so that a link swapped in after the check
    // is not the one read.
    Directory dir;
    Refusal refusal;
    if (!dir.OpenTrusted(DirectoryOf(path), refusal)) {
      if (refusal) RunError(5, refusal.path, refusal.why);
      break;  // not there: the open that follows says so
    }
    const size_t slash = path.rfind('/');
    const std::string entry = dir.Find(slash == std::string::npos ? path : path.substr(slash + 1));
    const int fd = OpenAtRetrying(dir.Descriptor(), entry, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) break;
    struct stat st;
    char target[PATH_MAX];
    ssize_t n = -1;
    if (fstat(fd, &st) == 0 && S_ISLNK(st.st_mode)) {
      if (!TrustedLink(dir.Descriptor(), st)) {
        close(fd);
        RunError(5, path, kUntrustedLink);
      }
      n = readlinkat(fd, "", target, sizeof target);
    }
    close(fd);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof target)) break;
    std::string_view next(target, static_cast<size_t>(n));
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
