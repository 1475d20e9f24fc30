// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/wall_follow.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "ftn/ftn_state.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/end/halt.h"
#include "platform/text/shown_text.h"
#include "tools/wall/export_file.h"
#include "tools/wall/wall_target.h"
#include "tools/wall/wall_tool_exit.h"
#include "wall/wall_paths.h"

namespace walltool {
namespace {

// How long the changes after a first one are gathered into one export.
constexpr unsigned kGatherMs = 1000;
// How soon an export that failed (no wall, no directory to watch, the
// wall busy) is tried again when no change comes first.
constexpr unsigned kRetryMs = 5000;
constexpr uint32_t kWatched = IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                              IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

struct Follower {
  const ToolArgs& args;
  std::string wallPath;   // where the wall is or will be
  std::string directory;  // the one watched
  int notify = -1;
  int watch = -1;
  int signals = -1;
  std::string lastSaid;  // the last failure, said once until it changes
};

uint64_t NowMs() { return platform::SystemClock().Milliseconds(); }

void Say(const std::string& line) {
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

// Watches the wall's directory again: a directory removed and made afresh
// is another one.
bool Rewatch(Follower& f) {
  const int wd = inotify_add_watch(f.notify, f.directory.c_str(), kWatched);
  if (wd < 0) {
    const std::string line = std::string(kProgram) + ": cannot watch " + platform::VisibleText(f.directory) + ": " +
                             std::strerror(errno) + "\n";
    if (line != f.lastSaid) Say(line);
    f.lastSaid = line;
    return false;
  }
  if (f.watch >= 0 && f.watch != wd) inotify_rm_watch(f.notify, f.watch);
  f.watch = wd;
  return true;
}

// Whether the events waiting name the wall or what an export reads beside
// it; the lock, the export's own file and the rest of the directory do not
// count.
bool WallChanged(Follower& f) {
  alignas(struct inotify_event) char buffer[4096];
  const std::string wallName = wall::WallName(f.wallPath);
  bool changed = false;
  for (;;) {
    const ssize_t got = read(f.notify, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
      if ((event->mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0) {
        changed = true;
        continue;
      }
      if (event->len == 0) continue;
      const char* name = event->name;
      if (platform::SameIgnoringCase(name, wallName) || platform::SameIgnoringCase(name, ftn::kStateName)) changed = true;
    }
  }
  return changed;
}

// One export in a child process; true when it wrote the file. What the
// child says on standard error is passed on once, and not again while the
// same failure lasts.
bool ExportOnce(Follower& f) {
  int said[2];
  if (pipe2(said, O_CLOEXEC) != 0) platform::RunError(4, "a pipe for the export", std::strerror(errno));
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child < 0) platform::RunError(4, "a process for the export", std::strerror(errno));
  if (child == 0) {
    close(said[0]);
    dup2(said[1], STDERR_FILENO);
    close(f.notify);
    close(f.signals);
    ExportToFile(f.args, FindWall(f.args.wall));
    platform::Halt(kExitOk);
  }
  close(said[1]);
  std::string line;
  char chunk[512];
  for (ssize_t got; (got = read(said[0], chunk, sizeof chunk)) != 0;) {
    if (got > 0)
      line.append(chunk, static_cast<size_t>(got));
    else if (errno != EINTR)
      break;
  }
  close(said[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const bool written = WIFEXITED(status) && WEXITSTATUS(status) == kExitOk;
  if (written) {
    if (!f.lastSaid.empty()) Say(std::string(kProgram) + ": " + platform::VisibleText(f.args.output) + " written again\n");
    f.lastSaid.clear();
    return true;
  }
  if (line.empty()) line = std::string(kProgram) + ": the export ended with status " + std::to_string(status) + "\n";
  if (line != f.lastSaid) Say(line);
  f.lastSaid = line;
  return false;
}

}  // namespace

int FollowWall(const ToolArgs& args) {
  Follower f{args, WallPathOf(args.wall), {}, -1, -1, -1, {}};
  f.directory = platform::DirectoryOf(f.wallPath);
  // The ending signals are taken from a descriptor rather than a handler:
  // blocked, they wait until an export under way is whole, and its child
  // (which keeps the mask) finishes it too.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGHUP);
  sigprocmask(SIG_BLOCK, &ending, nullptr);
  f.signals = signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK);
  f.notify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (f.signals < 0 || f.notify < 0) platform::RunError(4, "the wall's watch", std::strerror(errno));

  uint64_t dueAt = Rewatch(f) && ExportOnce(f) ? 0 : NowMs() + kRetryMs;  // 0: nothing due
  for (;;) {
    int timeout = -1;
    if (dueAt != 0) {
      const uint64_t now = NowMs();
      timeout = dueAt > now ? static_cast<int>(dueAt - now) : 0;
    }
    struct pollfd fds[2] = {{f.signals, POLLIN, 0}, {f.notify, POLLIN, 0}};
    if (poll(fds, 2, timeout) < 0 && errno != EINTR) platform::RunError(4, "the wall's watch", std::strerror(errno));
    if ((fds[0].revents & POLLIN) != 0) return kExitOk;
    // The first change starts the gathering and later ones join it; a
    // change while failing is tried at once rather than at the retry.
    if ((fds[1].revents & POLLIN) != 0 && WallChanged(f)) {
      const uint64_t gathered = NowMs() + kGatherMs;
      if (dueAt == 0 || dueAt > gathered) dueAt = gathered;
    }
    if (dueAt != 0 && NowMs() >= dueAt) {
      dueAt = Rewatch(f) && ExportOnce(f) ? 0 : NowMs() + kRetryMs;
    }
  }
}

}  // namespace walltool
