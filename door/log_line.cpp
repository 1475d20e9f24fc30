// SPDX-License-Identifier: Apache-2.0
#include "door/log_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "door/door_help.h"
#include "platform/log_file.h"

namespace {

constexpr int kWritten = 0;
constexpr int kNotWritten = 1;

int NotWritten(const std::string& path, const char* why) {
  std::fprintf(stderr, "scrawldoor: %s: %s\n", path.c_str(), why);
  return kNotWritten;
}

}  // namespace

bool AsksForLogLine(int argc, char** argv) { return argc >= 2 && std::strcmp(argv[1], "--log-line") == 0; }

int LogLine(int argc, char** argv) {
  if (argc != 4 || argv[2][0] == '\0') {
    std::fprintf(stderr, "usage: scrawldoor --log-line FILE TEXT\n");
    return kUsageExit;
  }
  const std::string path = argv[2];
  const char* refused = nullptr;
  bool created;
  int fd = platform::OpenLog(path, refused, created);
  if (fd < 0) return NotWritten(path, refused ? refused : std::strerror(errno));
  int err = platform::AppendLogText(fd, argv[3], "\n");
  if (close(fd) != 0 && err == 0) err = errno;
  return err == 0 ? kWritten : NotWritten(path, std::strerror(err));
}
