// SPDX-License-Identifier: Apache-2.0
#include "platform/error_line.h"
#include "platform/log_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace platform {
namespace {

// A console that takes no output (Scroll Lock, a frozen session) must not
// hold the program: a line to it waits this long for room, then is dropped.
constexpr int kRoomWaitMs = 2000;

std::string logPath;
ErrorStamp logStamp = nullptr;
bool lineOnStderr = false;
// Lines for the end; a few are enough, as each says what was given up.
constexpr int kMaxHeld = 4;
std::string held[kMaxHeld];

// Whether standard error is the caller's line: the line is standard input
// and output, and standard error the same open file as one of them.
bool StandardErrorIsTheLine() {
  struct stat err;
  if (!lineOnStderr) return false;
  if (fstat(STDERR_FILENO, &err) != 0) return false;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    struct stat other;
    if (fstat(fd, &other) == 0 && other.st_dev == err.st_dev && other.st_ino == err.st_ino) return true;
  }
  return false;
}

bool StandardErrorHasRoom() {
  pollfd room = {STDERR_FILENO, POLLOUT, 0};
  return poll(&room, 1, kRoomWaitMs) > 0;
}

// Also where a log was named but could not take the line: standard error is
// then given its two seconds as well.
void ToStandardError(std::string_view line) {
  if (!StandardErrorHasRoom()) return;
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

// False when the line did not reach the log; `refused` then says why the
// log was not opened, if it was for its safety.
bool AppendToLog(std::string_view line, const char*& refused) {
  bool created;
  int fd = OpenLog(logPath, refused, created);
  if (fd < 0) return false;
  std::string text = logStamp ? logStamp() : std::string();
  text += line;
  bool written = AppendLogText(fd, text, "\n") == 0;
  return close(fd) == 0 && written;
}

}  // namespace

bool ErrorLineHasRoom() {
  return !logPath.empty() || StandardErrorHasRoom();
}

void ReportError(std::string_view line) {
  if (!logPath.empty()) {
    const char* refused = nullptr;
    if (AppendToLog(line, refused) || StandardErrorIsTheLine()) return;
    if (refused) ToStandardError("error log not used: " + logPath + ": " + refused);
  }
  ToStandardError(line);
}

void ReportErrorAtEnd(std::string_view line) {
  if (!logPath.empty()) return ReportError(line);
  for (std::string& slot : held) {
    if (!slot.empty()) continue;
    slot = line;
    return;
  }
}

void ReportHeldErrors() {
  for (std::string& slot : held) {
    if (slot.empty()) continue;
    ReportError(slot);
    slot.clear();
  }
}

void SendErrorsToLog(std::string_view path, ErrorStamp stamp, bool lineOnStandardError) {
  logPath = std::string(path);
  logStamp = stamp;
  lineOnStderr = lineOnStandardError;
}

bool ErrorsGoToLog() { return !logPath.empty(); }

void SendErrorsToStandardError() {
  logPath.clear();
  logStamp = nullptr;
  lineOnStderr = false;
}

}  // namespace platform
