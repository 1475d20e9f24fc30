// SPDX-License-Identifier: Apache-2.0
#include "ftn/ftn_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/files.h"
#include "platform/files/trusted_path.h"
#include "platform/end/halt.h"

namespace ftn {

// Reads files that others may have put in place, judging type and size on the open descriptor and
// not on the name, so that the file checked is the file read. ReadOwnedFile does this for one file
// and checks its owner as well. Inbound keeps its directory open; its OpenFile hands the
// descriptor to an InboundFile, which then owns and closes it, and records the device and inode
// that Remove later compares. MoveToBad works by name alone and needs no open file.
bool ReadOwnedFile(const std::string& path, uint64_t most, std::string& bytes, std::string& refused) {
  refused.clear();
  const std::string real = platform::FollowLinks(path);
  platform::Directory dir;
  dir.OpenOf(real);
  const std::string name = real.substr(real.rfind('/') + 1);
  int fd = openat(dir.Descriptor(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0 && errno == ENOENT) return false;
  // O_NOFOLLOW makes the open fail with ELOOP when the last name is still a link after
  // FollowLinks.
  if (fd < 0 && errno == ELOOP) {
    refused = "a link the trust rule does not follow";
    return true;
  }
  if (fd < 0) platform::RunError(platform::DosErrorCode(errno, false), real);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    refused = "not a regular file";
  else if (!platform::TrustedOwner(st.st_uid))
    refused = "a file of " + platform::UserText(st.st_uid) + ", not of root, this program's user or the home's owner";
  else if (static_cast<uint64_t>(st.st_size) > most)
    refused = "larger than " + std::to_string(most) + " bytes";
  if (!refused.empty()) {
    close(fd);
    return true;
  }
  // The size checked above is also the most that is read, so a file growing meanwhile cannot
  // exceed the bound. One that shrank ends the loop early, and the bytes are cut to what came.
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) platform::RunError(100, real);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  close(fd);
  return true;
}

InboundFile::~InboundFile() { Close(); }

// Setting -1 makes a second call harmless: OpenFile closes before it reuses the object, and the
// destructor closes again.
void InboundFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

// Needed before a second pass by whoever used read() on Descriptor(), which moves the position.
void InboundFile::Rewind() {
  if (lseek(fd_, 0, SEEK_SET) != 0) platform::RunError(100, path_);
}

// pread takes its own offset, so this starts at the beginning wherever the position stands, and
// leaves it there. At most the size found by OpenFile is read.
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

bool Inbound::Open(const std::string& path, platform::Refusal& refusal) { return dir_.OpenTrusted(path, refusal); }

std::vector<std::string> Inbound::Names() const {
  std::vector<std::string> names = dir_.Entries();
  std::sort(names.begin(), names.end());
  return names;
}

Inbound::Opened Inbound::OpenFile(const std::string& name, uint64_t most, InboundFile& file) const {
  // Whatever the outcome, the earlier file is closed; the object is filled again only for kFile.
  file.Close();
  // Non-blocking, so that a FIFO's open does not wait for a writer.
  int fd = openat(dir_.Descriptor(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  // A link fails here because of O_NOFOLLOW and counts as not regular, and so does an error such
  // as a missing permission.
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
  file.path_ = dir_.PathOf(name);
  return Opened::kFile;
}

std::string Inbound::Refused(Opened opened, uint64_t most) {
  if (opened == Opened::kTooLarge) return "larger than " + std::to_string(most) + " bytes";
  return "not a regular file";
}

std::string Inbound::MoveToBad(const std::string& name, std::string& why) const {
  platform::Directory bad;
  platform::Refusal refusal;
  if (!bad.OpenIn(dir_, kBadDir, refusal, 0777)) {
    why = refusal ? refusal.Line() : dir_.PathOf(kBadDir) + ": " + std::strerror(errno);
    return {};
  }
  std::string target = name;
  struct stat st;
  // Not following links makes a dangling link in bad/ count as a taken name. When "a.pkt" is
  // taken, "a.pkt,1" is tried next.
  for (int n = 1; fstatat(bad.Descriptor(), target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0; ++n)
    target = name + "," + std::to_string(n);
  dir_.MoveTo(name, bad, target);
  return target;
}

void Inbound::Remove(const std::string& name, const InboundFile& file) const {
  struct stat st;
  // An inode number is unique only within its file system, so the device must match as well.
  if (fstatat(dir_.Descriptor(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_dev != file.device_ ||
      st.st_ino != file.inode_)
    return;
  dir_.Erase(name);
  platform::SyncDirectory(dir_.Path());
}

}  // namespace ftn
