// SPDX-License-Identifier: Apache-2.0
#include "platform/files/file_support.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/end/halt.h"

namespace platform {
namespace {

FileFault fault;

bool DirectoryOfExists(const std::string& path) {
  struct stat st;
  return stat(DirectoryOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void SetFileFault(FileFault f) { fault = std::move(f); }

int InjectedFault(FileOp op, const std::string& path) { return fault ? fault(op, path) : 0; }

int DosErrorCode(int err, bool writing) {
  switch (err) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case EXDEV:
    case EEXIST:
    case ENOTEMPTY: return 5;
    case EBADF: return 103;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 101;
    default: return writing ? 101 : 100;
  }
}

void FileFailed(int err, bool writing, const std::string& path) {
  int code = DosErrorCode(err, writing);
  if (code == 2 && !DirectoryOfExists(path)) code = 3;
  RunError(code, path);
}

void NotARegularFile(std::string_view path) { RunError(5, path, "not a regular file"); }

int ReadFully(int fd, void* data, size_t size, size_t& got) {
  got = 0;
  while (got < size) {
    ssize_t n = read(fd, static_cast<char*>(data) + got, size - got);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n == 0) {
      return 0;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

int WriteFully(int fd, const void* data, size_t size) {
  size_t put = 0;
  while (put < size) {
    ssize_t n = write(fd, static_cast<const char*>(data) + put, size - put);
    if (n > 0) {
      put += static_cast<size_t>(n);
    } else if (n == 0) {
      return ENOSPC;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

int OpenReadable(const std::string& path, bool& regular) {
  regular = false;
  if (path.empty()) return -1;
  int fd = OpenRetrying(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return -1;
  }
  regular = S_ISREG(st.st_mode);
  // Non-blocking was only for the open itself.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int OpenForReading(const std::string& path) {
  bool regular;
  int fd = OpenReadable(path, regular);
  struct stat st;
  if (fd >= 0 && !regular && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

void ShareWithDirectoryGroup(int fd, const std::string& path) {
  struct stat parent, file;
  if (stat(DirectoryOf(path).c_str(), &parent) != 0 || (parent.st_mode & S_ISGID) == 0 || fstat(fd, &file) != 0) return;
  [[maybe_unused]] int ignored = fchmod(fd, (file.st_mode & 07777) | S_IRGRP | S_IWGRP);
}

}  // namespace platform
