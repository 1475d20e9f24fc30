// SPDX-License-Identifier: Apache-2.0
#include "door/log_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "door/door_help.h"
#include "platform/logs/log_file.h"
#include "tools/options/tool_options.h"

namespace door {

namespace {

constexpr int kWritten = 0;
constexpr int kNotWritten = 1;

int NotWritten(const std::string& path, const char* why) {
  std::fprintf(stderr, "%s: %s: %s\n", kProgram, path.c_str(), why);
  return kNotWritten;
}

}  // namespace

bool AsksForLogLine(int argc, char** argv) { return argc >= 2 && std::strcmp(argv[1], "--log-line") == 0; }

int LogLine(int argc, char** argv) {
  if (argc != 4 || argv[2][0] == '\0') {
    return tooloptions::RefuseUsage(kProgram, "--log-line needs a FILE and a TEXT");
  }
  const std::string path = argv[2];
  const char* refused = nullptr;
  const int err = platform::AppendLogLine(path, argv[3], "\n", refused);
  if (refused) return NotWritten(path, refused);
  return err == 0 ? kWritten : NotWritten(path, std::strerror(err));
}

}  // namespace door
