// SPDX-License-Identifier: Apache-2.0
// Typed files of fixed-size records over POSIX descriptors. The lock is
// flock(2): it belongs to the open file, so a second DosFile on the same
// file in one process neither drops it on Close (as fcntl locks would) nor
// shares it, and it is seen by the door's processes on other nodes.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <string>

#include "platform/clock/clock.h"
#include "platform/files/file_support.h"
#include "platform/files/files.h"
#include "platform/end/halt.h"
#include "platform/end/signals.h"

namespace platform {
namespace {

constexpr int kNotOpen = 103;
// Attempts at an exclusive creation that another process keeps beating.
constexpr int kCreateAttempts = 8;
constexpr unsigned kNewFileMode = 0666;  // less the umask

// The descriptors whose lock is held, so that a run-time error can give
// the locks up before it writes its report.
constexpr int kMaxHeldLocks = 4;
constinit int heldLocks[kMaxHeldLocks] = {-1, -1, -1, -1};

void ReleaseHeldLocks() {
  for (int& fd : heldLocks) {
    if (fd >= 0) flock(fd, LOCK_UN);
    fd = -1;
  }
}

void Held(int fd, bool held) {
  // A lock taken again on the same descriptor is one lock.
  if (held)
    for (int slot : heldLocks)
      if (slot == fd) return;
  for (int& slot : heldLocks) {
    if (slot == (held ? -1 : fd)) {
      slot = held ? fd : -1;
      break;
    }
  }
  if (held) RegisterLocksEnd(ReleaseHeldLocks);
}

}  // namespace

int DosFile::OpenAs(int at, const std::string& path, How how, bool& created) {
  constexpr int kCommon = O_CLOEXEC | O_NONBLOCK;
  created = false;
  int fd = -1;
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    switch (how) {
      case How::kExisting:
        return OpenAtRetrying(at, path, O_RDWR | kCommon);
      case How::kReadOnly:
        return OpenAtRetrying(at, path, O_RDONLY | kCommon);
      case How::kNoLink:
        return OpenAtRetrying(at, path, O_RDWR | O_NOFOLLOW | kCommon);
      case How::kTruncated:
        fd = OpenAtRetrying(at, path, O_RDWR | O_CREAT | O_EXCL | kCommon, kNewFileMode);
        if (fd >= 0 || errno != EEXIST) break;
        fd = OpenAtRetrying(at, path, O_RDWR | O_TRUNC | kCommon);
        if (fd >= 0 || errno != ENOENT) return fd;
        continue;  // gone again in between
      case How::kFresh:
        if (unlinkat(at, path.c_str(), 0) != 0 && errno != ENOENT) return -1;
        fd = OpenAtRetrying(at, path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | kCommon, kNewFileMode);
        if (fd < 0 && errno == EEXIST) continue;  // put back in between
        break;
      case How::kNoLinkOrNew:
      case How::kLock: {
        // A lock needs no more than reading.
        const int access = (how == How::kLock ? O_RDONLY : O_RDWR) | O_NOFOLLOW | kCommon;
        fd = OpenAtRetrying(at, path, access);
        if (fd >= 0 || errno != ENOENT) return fd;
        fd = OpenAtRetrying(at, path, access | O_CREAT | O_EXCL, kNewFileMode);
        if (fd < 0 && errno == EEXIST) continue;  // made by another node in between
        break;
      }
    }
    created = fd >= 0;
    return fd;
  }
  return fd;
}

// Linux takes flock(2) on NFS as a byte-range lock over the whole file, and
// an exclusive one of those needs a descriptor open for writing: there the
// same file is opened again so.
void DosFile::ReopenForNfsLock() {
  struct statfs fs;
  if (fstatfs(fd_, &fs) != 0 || fs.f_type != NFS_SUPER_MAGIC) return;
  int writable = OpenRetrying("/proc/self/fd/" + std::to_string(fd_), O_RDWR | O_CLOEXEC);
  if (writable < 0) return;  // the lock then fails with its own error
  close(fd_);
  fd_ = writable;
}

DosFile::~DosFile() {
  if (fd_ >= 0) {
    Held(fd_, false);
    close(fd_);
  }
}

void DosFile::Reset(std::string_view name, unsigned recordSize) { Open(name, recordSize, How::kExisting); }

void DosFile::ResetForReading(std::string_view name, unsigned recordSize) {
  Open(name, recordSize, How::kReadOnly);
}

void DosFile::Rewrite(std::string_view name, unsigned recordSize) { Open(name, recordSize, How::kTruncated); }

void DosFile::CreateFresh(std::string_view name, unsigned recordSize) { Open(name, recordSize, How::kFresh); }

void DosFile::OpenLockFile(std::string_view name) { Open(name, 1, How::kLock); }

bool DosFile::ResetIn(const Directory& dir, std::string_view name, unsigned recordSize) {
  return Open(name, recordSize, How::kNoLink, &dir);
}

bool DosFile::OpenOrCreateIn(const Directory& dir, std::string_view name, unsigned recordSize) {
  return Open(name, recordSize, How::kNoLinkOrNew, &dir);
}

void DosFile::CreateFreshIn(const Directory& dir, std::string_view name, unsigned recordSize) {
  Open(name, recordSize, How::kFresh, &dir);
}

void DosFile::OpenLockFileIn(const Directory& dir, std::string_view name) { Open(name, 1, How::kLock, &dir); }

bool DosFile::Open(std::string_view name, unsigned recordSize, How how, const Directory* dir) {
  // Opening an open file closes it first, as on DOS.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  const std::string entry = dir != nullptr ? dir->Find(name) : ResolvePath(name);
  path_ = dir != nullptr ? dir->PathOf(entry) : entry;
  recordSize_ = recordSize == 0 ? 1 : recordSize;
  bool created = false;
  const bool creating = how == How::kTruncated || how == How::kFresh;
  int err = InjectedFault(creating ? FileOp::kCreate : FileOp::kOpen, path_);
  if (err == 0) {
    fd_ = OpenAs(dir != nullptr ? dir->Descriptor() : AT_FDCWD, entry, how, created);
    if (fd_ < 0) err = errno;
  }
  const bool noLink = how == How::kNoLink || how == How::kNoLinkOrNew;
  if (err == ELOOP && noLink) return false;
  // A directory, or a link where none is followed.
  if (err == EISDIR || (err == ELOOP && how == How::kLock)) NotARegularFile(path_);
  if (err != 0) FileFailed(err, creating, path_);
  struct stat st;
  if (fstat(fd_, &st) != 0) FileFailed(errno, false, path_);
  if (!S_ISREG(st.st_mode)) {
    close(fd_);
    fd_ = -1;
    NotARegularFile(path_);
  }
  // Non-blocking was only for the open: a FIFO or a modem line must not
  // hold the program before it is refused.
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  if (created) ShareWithDirectoryGroup(fd_, path_);
  if (how == How::kLock) ReopenForNfsLock();
  return true;
}

void DosFile::Read(void* record) {
  if (fd_ < 0) RunError(kNotOpen, path_);
  size_t got = 0;
  int err = InjectedFault(FileOp::kRead, path_);
  if (err == 0) err = ReadFully(fd_, record, recordSize_, got);
  if (err != 0) FileFailed(err, false, path_);
  if (got < recordSize_) RunError(DosErrorCode(EIO, false), path_);
}

uint32_t DosFile::ReadAt(uint32_t first, void* records, uint32_t count) {
  if (fd_ < 0) RunError(kNotOpen, path_);
  int err = InjectedFault(FileOp::kRead, path_);
  const size_t size = static_cast<size_t>(count) * recordSize_;
  off_t at = static_cast<off_t>(first) * recordSize_;
  size_t got = 0;
  while (err == 0 && got < size) {
    ssize_t n = pread(fd_, static_cast<char*>(records) + got, size - got, at + static_cast<off_t>(got));
    if (n > 0)
      got += static_cast<size_t>(n);
    else if (n == 0)
      break;
    else if (errno != EINTR)
      err = errno;
  }
  if (err != 0) FileFailed(err, false, path_);
  return static_cast<uint32_t>(got / recordSize_);
}

void DosFile::Write(const void* record) { WriteRecords(record, 1); }

void DosFile::WriteRecords(const void* records, uint32_t count) {
  if (fd_ < 0) RunError(kNotOpen, path_);
  int err = InjectedFault(FileOp::kWrite, path_);
  if (err == 0) {
    struct stat before;
    const bool known = fstat(fd_, &before) == 0 && S_ISREG(before.st_mode);
    err = WriteFully(fd_, records, static_cast<size_t>(count) * recordSize_);
    // A part of a record that a full disk let through would leave a file
    // that no reader can take whole again: the file keeps its old size.
    if (err != 0 && known && ftruncate(fd_, before.st_size) != 0) {
      // The write's own error is the one to report.
    }
  }
  if (err != 0) FileFailed(err, true, path_);
}

void DosFile::Seek(uint32_t record) {
  if (fd_ < 0) RunError(kNotOpen, path_);
  int err = InjectedFault(FileOp::kSeek, path_);
  if (err == 0 && lseek(fd_, static_cast<off_t>(record) * recordSize_, SEEK_SET) < 0) err = errno;
  if (err != 0) FileFailed(err, false, path_);
}

uint64_t DosFile::SizeInBytes() {
  if (fd_ < 0) RunError(kNotOpen, path_);
  struct stat st;
  if (fstat(fd_, &st) != 0) FileFailed(errno, false, path_);
  return static_cast<uint64_t>(st.st_size);
}

uint32_t DosFile::FileSize() {
  uint64_t records = SizeInBytes() / recordSize_;
  return records > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(records);
}

uint32_t DosFile::FilePos() {
  if (fd_ < 0) RunError(kNotOpen, path_);
  off_t at = lseek(fd_, 0, SEEK_CUR);
  if (at < 0) FileFailed(errno, false, path_);
  return static_cast<uint32_t>(static_cast<uint64_t>(at) / recordSize_);
}

bool DosFile::Eof() {
  if (fd_ < 0) RunError(kNotOpen, path_);
  off_t at = lseek(fd_, 0, SEEK_CUR);
  if (at < 0) FileFailed(errno, false, path_);
  return static_cast<uint64_t>(at) >= SizeInBytes();
}

void DosFile::Flush() {
  if (fd_ < 0) RunError(kNotOpen, path_);
  int err = InjectedFault(FileOp::kFlush, path_);
  // EINVAL and EROFS: a device or file system with nothing to sync.
  if (err == 0 && fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) err = errno;
  if (err != 0) FileFailed(err, true, path_);
}

void DosFile::Close() {
  if (fd_ < 0) RunError(kNotOpen, path_);
  int err = InjectedFault(FileOp::kClose, path_);
  Held(fd_, false);
  // The descriptor is gone after close(2) whatever it answers, EINTR too.
  if (close(fd_) != 0 && err == 0 && errno != EINTR) err = errno;
  fd_ = -1;
  if (err != 0) FileFailed(err, true, path_);
}

bool DosFile::TryLock() {
  if (fd_ < 0) RunError(kNotOpen, path_);
  int err = InjectedFault(FileOp::kLock, path_);
  while (err == 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) err = errno;
  }
  if (err != 0) FileFailed(err, false, path_);
  Held(fd_, true);
  return true;
}

bool DosFile::LockWithin(unsigned timeoutMs) {
  if (fd_ < 0) RunError(kNotOpen, path_);
  int err = InjectedFault(FileOp::kLock, path_);
  if (err == 0) err = SystemClock().WaitForLock(fd_, timeoutMs);
  if (err == EWOULDBLOCK) {
    CheckSignals();
    return false;
  }
  if (err != 0) FileFailed(err, false, path_);
  Held(fd_, true);
  return true;
}

void DosFile::Unlock() {
  if (fd_ < 0) RunError(kNotOpen, path_);
  int err = InjectedFault(FileOp::kLock, path_);
  if (err == 0 && flock(fd_, LOCK_UN) != 0) err = errno;
  if (err != 0) FileFailed(err, false, path_);
  Held(fd_, false);
}

}  // namespace platform
