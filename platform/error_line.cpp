#include "platform/error_line.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>

namespace platform {
namespace {

// A console that takes no output (Scroll Lock, a frozen session) must not
// hold the program: a line to it waits this long for room, then is dropped.
constexpr int kRoomWaitMs = 2000;

std::string logPath;
ErrorStamp logStamp = nullptr;

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool AppendToLog(std::string_view line) {
  int fd = open(logPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  std::string text = logStamp ? logStamp() : std::string();
  text += line;
  text += '\n';
  bool written = WriteAll(fd, text);
  return close(fd) == 0 && written;
}

}  // namespace

bool ErrorLineHasRoom() {
  if (!logPath.empty()) return true;
  pollfd room = {STDERR_FILENO, POLLOUT, 0};
  return poll(&room, 1, kRoomWaitMs) > 0;
}

void ReportError(std::string_view line) {
  if (!logPath.empty() && AppendToLog(line)) return;
  if (!ErrorLineHasRoom()) return;
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

void SendErrorsToLog(std::string_view path, ErrorStamp stamp) {
  logPath = std::string(path);
  logStamp = stamp;
}

bool ErrorsGoToLog() { return !logPath.empty(); }

void SendErrorsToStandardError() {
  logPath.clear();
  logStamp = nullptr;
}

}  // namespace platform
