// SPDX-License-Identifier: Apache-2.0
// The file operations of the FTN exchange beyond the platform's: a small
// file read whole (its settings and state) when its owner is trusted, and
// the inbound directory, whose files come from the network and from
// whoever may write there. The inbound is held open and every file in it is reached through it,
// never through a link, and read only when it is a regular file of a size
// the caller allows; so a link, a FIFO, a device or a sparse giant put in
// the spool is named and passed over, and nothing it leads to is read.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace ftn {

// A settings or state file read only when it is a regular file of root,
// the program's user or the home's owner, of at most `most` bytes, reached
// by the trust rule (links judged by it, the last not followed when it
// leads nowhere the rule allows). False when there is none; `refused`
// says why one that is there is not read (empty when it was).
bool ReadOwnedFile(const std::string& path, uint64_t most, std::string& bytes, std::string& refused);

// A file of the inbound, open for reading.
class InboundFile {
 public:
  InboundFile() = default;
  InboundFile(const InboundFile&) = delete;
  InboundFile& operator=(const InboundFile&) = delete;
  ~InboundFile();
  int Descriptor() const { return fd_; }
  uint64_t Bytes() const { return bytes_; }
  // Back to its start.
  void Rewind();
  // All of it, which the caller has bounded by its size.
  void ReadAll(std::string& bytes);
  void Close();

 private:
  friend class Inbound;
  int fd_ = -1;
  uint64_t bytes_ = 0;
  uint64_t device_ = 0, inode_ = 0;
  std::string path_;
};

class Inbound {
 public:
  Inbound() = default;
  Inbound(const Inbound&) = delete;
  Inbound& operator=(const Inbound&) = delete;

  // The directory at `path`, reached by the trust rule; false with
  // `refusal` set when the rule refuses it, or with errno when it cannot
  // be opened.
  bool Open(const std::string& path, platform::Refusal& refusal);
  std::string Path() const { return dir_.Path(); }
  // Its names ("." and ".." left out), sorted; empty when it cannot be read.
  std::vector<std::string> Names() const;

  enum class Opened { kFile, kGone, kNotRegular, kTooLarge };
  // `name` opened for reading without following a link (nor waiting for a
  // FIFO's writer): kFile only for a regular file of at most `most` bytes;
  // kGone when nothing stands there any more (another run took it).
  Opened OpenFile(const std::string& name, uint64_t most, InboundFile& file) const;
  // Why OpenFile refused, in words for a line.
  static std::string Refused(Opened opened, uint64_t most);

  // `name` moved into bad/ of this directory, under a name not taken
  // there (",1", ",2"... added), bad/ made when there is none; the new
  // name, or empty with `why` when bad/ is no directory the trust rule
  // allows (a link, a file, another user's), and nothing moved.
  std::string MoveToBad(const std::string& name, std::string& why) const;
  // `name` removed when it is still the file open as `file` (a name
  // swapped meanwhile is left), and the removal on the disk.
  void Remove(const std::string& name, const InboundFile& file) const;

 private:
  platform::Directory dir_;
};

// The bad packets' directory in the inbound.
constexpr char kBadDir[] = "bad";

}  // namespace ftn
