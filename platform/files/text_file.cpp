// SPDX-License-Identifier: Apache-2.0
// DOS text reading: CR LF, a lone LF and a lone CR all end a line, and ^Z
// ends the file (whatever follows it, such as a SAUCE record, is not text).
#include "platform/files/file_support.h"
#include "platform/files/files.h"
#include "platform/files/trusted_path.h"
#include "platform/end/halt.h"

#include <errno.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr char kEndOfFile = 26;

bool EndsText(char c) { return c == '\r' || c == '\n' || c == kEndOfFile; }

// How many bytes from `bytes` on are above ^Z, so that none of them can end
// the text: a machine word at a time, as a line's bytes almost all are.
size_t AboveEndOfFile(const char* bytes, size_t count) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighs = 0x8080808080808080u;
  constexpr uint64_t kBound = kOnes * (kEndOfFile + 1);
  size_t i = 0;
  for (uint64_t word; i + sizeof word <= count; i += sizeof word) {
    std::memcpy(&word, bytes + i, sizeof word);
    if ((word - kBound) & ~word & kHighs) break;  // a byte at or below ^Z
  }
  while (i < count && static_cast<uint8_t>(bytes[i]) > kEndOfFile) ++i;
  return i;
}

}  // namespace

TextFile::~TextFile() { Close(); }

bool TextFile::Start(std::string_view name) {
  Close();
  path_ = ResolvePath(name);
  pos_ = end_ = 0;
  ended_ = lastWasCr_ = false;
  if (path_.empty()) return false;
  const int err = InjectedFault(FileOp::kOpen, path_);
  if (err != 0) errno = err;
  return err == 0;
}

bool TextFile::Open(std::string_view name) {
  if (!Start(name)) return false;
  fd_ = OpenForReading(path_);
  return fd_ >= 0;
}

bool TextFile::OpenRegular(std::string_view name) {
  if (!Start(name)) return false;
  bool regular;
  fd_ = OpenReadable(path_, regular);
  if (fd_ >= 0 && !regular) {
    Close();
    NotARegularFile(path_);
  }
  return fd_ >= 0;
}

bool TextFile::OpenTrusted(std::string_view name, Refusal& refusal, LinkRule rule) {
  refusal = {};
  if (!Start(name)) return false;
  bool regular;
  fd_ = OpenTrustedFile(path_, refusal, regular, rule);
  if (fd_ >= 0 && !regular) {
    Close();
    NotARegularFile(path_);
  }
  return fd_ >= 0;
}

void TextFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool TextFile::Fill() {
  if (ended_) return false;
  size_t got = 0;
  int err = InjectedFault(FileOp::kRead, path_);
  if (err == 0) err = ReadFully(fd_, buffer_, sizeof buffer_, got);
  if (err != 0) FileFailed(err, false, path_);
  pos_ = 0;
  end_ = got;
  ended_ = got == 0;
  return !ended_;
}

bool TextFile::ReadLine(std::string& line, size_t maxLength) {
  if (fd_ < 0) RunError(103, path_);
  line.clear();
  bool any = false;  // an empty line still counts once its end is seen
  for (;;) {
    if (pos_ == end_ && !Fill()) return any;
    const char c = buffer_[pos_];
    if (lastWasCr_) {
      // The LF of a CR LF that the last line ended at.
      lastWasCr_ = false;
      if (c == '\n') {
        ++pos_;
        continue;
      }
    }
    if (c == kEndOfFile) {
      ended_ = true;
      end_ = pos_;
      return any;
    }
    if (c == '\r' || c == '\n') {
      ++pos_;
      lastWasCr_ = c == '\r';
      return true;
    }
    const size_t start = pos_;
    for (;;) {
      pos_ += AboveEndOfFile(buffer_ + pos_, end_ - pos_);
      if (pos_ == end_ || EndsText(buffer_[pos_])) break;
      ++pos_;  // a control character that is text
    }
    any = true;
    const size_t room = line.size() < maxLength ? maxLength - line.size() : 0;
    const size_t run = pos_ - start;
    line.append(buffer_ + start, run < room ? run : room);
  }
}

}  // namespace platform
