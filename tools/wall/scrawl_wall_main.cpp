// SPDX-License-Identifier: Apache-2.0
// scrawl-wall: the sysop's tool for the wall from the shell.
#include <errno.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/end/halt.h"
#include "platform/end/signals.h"
#include "tools/wall/wall_output.h"
#include "tools/wall/wall_tool.h"

namespace walltool {
namespace {

// 128 + SIGPIPE, as the shell reports a reader that went away (| head).
constexpr int kReaderGone = 141;
constexpr int kWriteError = 101;

void WriteOut(std::string_view bytes) {
  errno = 0;
  size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  if (written != bytes.size() || std::fflush(stdout) != 0) {
    if (errno == EPIPE) platform::Halt(kReaderGone);
    platform::RunError(kWriteError, "standard output");
  }
}

}  // namespace
}  // namespace walltool

int main(int argc, char** argv) {
  // Ctrl-C, a hang-up or SIGTERM while the wall is written take effect once
  // the record is whole: the wait for the lock and the end look at them.
  platform::InstallSignalHandlers();
  // What a command prints is written once the wall's lock is let go, and a
  // block at a time on the way when it is long.
  walltool::SetOutputSink(walltool::WriteOut);
  std::string out;
  int code = walltool::RunWallTool(argc, argv, out);
  walltool::WriteOut(out);
  platform::CheckSignals();
  return code;
}
