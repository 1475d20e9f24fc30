// SPDX-License-Identifier: Apache-2.0
// A spool: a directory whose files come from the network and from whoever
// may write there (an FTN inbound). It is held open and every file in it
// is reached through it, never through a link, and read only when it is a
// regular file of a size the caller allows; so a link, a FIFO, a device or
// a sparse giant put there is named and passed over, and nothing it leads
// to is read.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/trusted_path.h"

namespace platform {

// A file of the spool, open for reading.
class SpoolFile {
 public:
  SpoolFile() = default;
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;
  ~SpoolFile();
  int Descriptor() const { return fd_; }
  uint64_t Bytes() const { return bytes_; }
  // Why the last OpenFile into it gave kUnreadable (an errno).
  int Error() const { return error_; }
  // Back to its start.
  void Rewind();
  // All of it, which the caller has bounded by its size.
  void ReadAll(std::string& bytes);
  void Close();

 private:
  friend class Spool;
  int fd_ = -1;
  uint64_t bytes_ = 0;
  uint64_t device_ = 0, inode_ = 0;
  int error_ = 0;
  std::string path_;
};

class Spool {
 public:
  Spool() = default;
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  // The directory at `path`, reached by the trust rule; false with
  // `refusal` set when the rule refuses it, or with errno when it cannot
  // be opened.
  bool Open(const std::string& path, Refusal& refusal);
  std::string Path() const { return dir_.Path(); }
  // Its names ("." and ".." left out), sorted; empty when it cannot be read.
  std::vector<std::string> Names() const;

  enum class Opened { kFile, kGone, kNotRegular, kTooLarge, kUnreadable };
  // `name` opened for reading without following a link (nor waiting for a
  // FIFO's writer): kFile only for a regular file of at most `most` bytes;
  // kGone when nothing stands there any more (another run took it);
  // kUnreadable when it could not be opened for a reason that says nothing
  // of what it is (no permission, no descriptor left), its errno in `file`.
  Opened OpenFile(const std::string& name, uint64_t most, SpoolFile& file) const;
  // Why OpenFile refused, in words for a line.
  static std::string Refused(Opened opened, uint64_t most, const SpoolFile& file);

  // `name` moved into the directory `aside` of this one, under a name not
  // taken there (",1", ",2"... added), `aside` made when there is none;
  // the new name, or empty with `why` when `aside` is no directory the
  // trust rule allows (a link, a file, another user's), and nothing moved.
  std::string MoveAside(const std::string& name, std::string_view aside, std::string& why) const;
  // `name` removed when it is still the file open as `file` (a name
  // swapped meanwhile is left), and the removal on the disk.
  void Remove(const std::string& name, const SpoolFile& file) const;

 private:
  Directory dir_;
};

}  // namespace platform
