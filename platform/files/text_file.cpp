// DOS text reading: CR LF, a lone LF and a lone CR all end a line, and ^Z
// ends the file (whatever follows it, such as a SAUCE record, is not text).
#include "platform/files/file_support.h"
#include "platform/files/files.h"
#include "platform/halt.h"

#include <unistd.h>

namespace platform {
namespace {

constexpr char kEndOfFile = 26;

bool EndsText(char c) { return c == '\r' || c == '\n' || c == kEndOfFile; }

}  // namespace

TextFile::~TextFile() { Close(); }

bool TextFile::Open(std::string_view name) {
  Close();
  path_ = ResolvePath(name);
  pos_ = end_ = 0;
  ended_ = lastWasCr_ = false;
  if (path_.empty() || InjectedFault(FileOp::kOpen, path_) != 0) return false;
  fd_ = OpenForReading(path_);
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
    while (pos_ < end_ && !EndsText(buffer_[pos_])) ++pos_;
    any = true;
    const size_t room = line.size() < maxLength ? maxLength - line.size() : 0;
    const size_t run = pos_ - start;
    line.append(buffer_ + start, run < room ? run : room);
  }
}

}  // namespace platform
