// SPDX-License-Identifier: Apache-2.0
#include "platform/logs/error_line.h"
#include "platform/logs/log_file.h"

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
std::string copyPath;
ErrorStamp copyStamp = nullptr;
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

// False when the line did not reach the log at `path`; `refused` then says
// why the log was not opened, if it was for its safety.
bool AppendToLog(const std::string& path, ErrorStamp stamp, std::string_view line, const char*& refused) {
  std::string text = stamp ? stamp() : std::string();
  text += line;
  return AppendLogLine(path, text, "\n", refused) == 0;
}

// The copy is the lesser place: a copy that cannot be written is left out.
void CopyToLog(std::string_view line) {
  const char* refused = nullptr;
  if (!copyPath.empty()) AppendToLog(copyPath, copyStamp, line, refused);
}

}  // namespace

bool ErrorLineHasRoom() {
  return !logPath.empty() || StandardErrorHasRoom();
}

void ReportError(std::string_view line) {
  if (!logPath.empty()) {
    const char* refused = nullptr;
    if (AppendToLog(logPath, logStamp, line, refused) || StandardErrorIsTheLine()) return;
    if (refused) ToStandardError("error log not used: " + logPath + ": " + refused);
  }
  CopyToLog(line);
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

void CopyErrorsToLog(std::string_view path, ErrorStamp stamp) {
  copyPath = std::string(path);
  copyStamp = stamp;
}

void SendErrorsToStandardError() {
  logPath.clear();
  logStamp = nullptr;
  lineOnStderr = false;
  copyPath.clear();
  copyStamp = nullptr;
}

}  // namespace platform
