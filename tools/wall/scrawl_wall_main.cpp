// scrawl-wall: the sysop's tool for the wall from the shell.
#include <errno.h>

#include <cstdio>
#include <string>

#include "platform/halt.h"
#include "platform/signals.h"
#include "tools/wall/wall_tool.h"

namespace {

// 128 + SIGPIPE, as the shell reports a reader that went away (| head).
constexpr int kReaderGone = 141;
constexpr int kWriteError = 101;

}  // namespace

int main(int argc, char** argv) {
  // Ctrl-C, a hang-up or SIGTERM while the wall is written take effect once
  // the record is whole: the wait for the lock and the end look at them.
  platform::InstallSignalHandlers();
  std::string out;
  int code = walltool::RunWallTool(argc, argv, out);
  errno = 0;
  size_t written = std::fwrite(out.data(), 1, out.size(), stdout);
  if (written != out.size() || std::fflush(stdout) != 0) {
    if (errno == EPIPE) platform::Halt(kReaderGone);
    platform::RunError(kWriteError, "standard output");
  }
  platform::CheckSignals();
  return code;
}
