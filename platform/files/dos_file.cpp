// Typed files of fixed-size records over POSIX descriptors. The lock is
// flock(2): it belongs to the open file, so a second DosFile on the same
// file in one process neither drops it on Close (as fcntl locks would) nor
// shares it, and it is seen by the door's processes on other nodes.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_support.h"
#include "platform/files/files.h"
#include "platform/halt.h"
#include "platform/signals.h"

namespace platform {
namespace {

constexpr int kNotOpen = 103;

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
  for (int& slot : heldLocks) {
    if (slot == (held ? -1 : fd)) {
      slot = held ? fd : -1;
      break;
    }
  }
  if (held) RegisterLocksEnd(ReleaseHeldLocks);
}

}  // namespace

DosFile::~DosFile() {
  if (fd_ >= 0) {
    Held(fd_, false);
    close(fd_);
  }
}

void DosFile::Reset(std::string_view name, unsigned recordSize) { Open(name, recordSize, false); }

void DosFile::Rewrite(std::string_view name, unsigned recordSize) { Open(name, recordSize, true); }

void DosFile::Open(std::string_view name, unsigned recordSize, bool create) {
  // Opening an open file closes it first, as on DOS.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  path_ = ResolvePath(name);
  recordSize_ = recordSize == 0 ? 1 : recordSize;
  int err = InjectedFault(create ? FileOp::kCreate : FileOp::kOpen, path_);
  if (err == 0) {
    const int flags = O_RDWR | O_CLOEXEC | (create ? O_CREAT | O_TRUNC : 0);
    do {
      fd_ = open(path_.c_str(), flags, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) err = errno;
  }
  if (err != 0) FileFailed(err, create, path_);
}

void DosFile::Read(void* record) {
  if (fd_ < 0) RunError(kNotOpen, path_);
  size_t got = 0;
  int err = InjectedFault(FileOp::kRead, path_);
  if (err == 0) err = ReadFully(fd_, record, recordSize_, got);
  if (err != 0) FileFailed(err, false, path_);
  if (got < recordSize_) RunError(DosErrorCode(EIO, false), path_);
}

void DosFile::Write(const void* record) {
  if (fd_ < 0) RunError(kNotOpen, path_);
  int err = InjectedFault(FileOp::kWrite, path_);
  if (err == 0) {
    struct stat before;
    const bool known = fstat(fd_, &before) == 0 && S_ISREG(before.st_mode);
    err = WriteFully(fd_, record, recordSize_);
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

void DosFile::Lock() {
  if (fd_ < 0) RunError(kNotOpen, path_);
  int err = InjectedFault(FileOp::kLock, path_);
  while (err == 0 && flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      err = errno;
      break;
    }
    // A hang-up while another node holds the lock still ends the door.
    CheckSignals();
  }
  if (err != 0) FileFailed(err, false, path_);
  Held(fd_, true);
}

bool DosFile::TryLock() {
  if (fd_ < 0) RunError(kNotOpen, path_);
  int err = InjectedFault(FileOp::kLock, path_);
  while (err == 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) err = errno;
  }
  if (err != 0) FileFailed(err, false, path_);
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
