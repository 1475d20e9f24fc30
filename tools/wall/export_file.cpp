// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/export_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "platform/files/files.h"
#include "platform/text/shown_text.h"
#include "tools/wall/wall_export.h"
#include "tools/wall/wall_output.h"
#include "tools/wall/wall_tool_exit.h"

namespace walltool {
namespace {

// What a new export file may be: read by everyone (a web server, a BBS
// running as another user), written by its owner.
constexpr mode_t kNewOutputMode = 0644;

platform::DosFile* exportFile = nullptr;

void WriteToExportFile(std::string_view bytes) {
  if (!bytes.empty()) exportFile->WriteRecords(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The file --output names, through the links the trust rule follows.
std::string OutputPath(const std::string& given) {
  const std::string path = platform::FollowLinks(given);
  const platform::EntryKind kind = platform::KindOf(path);
  if (kind != platform::EntryKind::kNone && kind != platform::EntryKind::kFile) platform::NotARegularFile(path);
  return path;
}

void GiveNewFileMode(const platform::DosFile& file) {
  const mode_t mask = umask(0);
  umask(mask);
  [[maybe_unused]] int ignored = fchmod(file.Descriptor(), kNewOutputMode & ~mask);
}

// Held from before the file beside the target is made until it is renamed
// over it: exports to one file (a follower and a cron line) take turns, so
// that none takes the other's half-written file from under it. Where the
// directory cannot be opened there are no turns, as before.
class OutputTurn {
 public:
  explicit OutputTurn(const std::string& target) {
    fd_ = open(platform::DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~OutputTurn() {
    if (fd_ >= 0) close(fd_);
  }
  OutputTurn(const OutputTurn&) = delete;
  OutputTurn& operator=(const OutputTurn&) = delete;

 private:
  int fd_ = -1;
};

// The wall taken under its lock and counted, then let go to the nodes
// while the export reads the file it holds open.
void WithWallHeld(const ToolArgs& args, const std::string& wallPath, const std::function<void(const ExportJob&)>& use) {
  ToolLock lock(wallPath);
  WallRecords wall(lock.File());
  lock.KeepOnlyTheFile();
  const Chosen chosen = NewestLive(wall, args.last);
  use(ExportJob{wall, chosen, args, wallPath});
}

// Whether `target` is the wall itself, which an export must never replace.
bool IsTheWall(const std::string& target, const std::string& wallPath) {
  struct stat output, wall;
  return stat(target.c_str(), &output) == 0 && stat(wallPath.c_str(), &wall) == 0 && output.st_dev == wall.st_dev &&
         output.st_ino == wall.st_ino;
}

}  // namespace

void ExportWall(const ToolArgs& args, const std::string& wallPath, std::string& out) {
  WithWallHeld(args, wallPath, [&](const ExportJob& job) { args.format->write(job, out); });
}

void ExportToFile(const ToolArgs& args, const std::string& wallPath) {
  const std::string target = OutputPath(args.output);
  const bool replacing = platform::KindOf(target) == platform::EntryKind::kFile;
  if (replacing && IsTheWall(target, wallPath))
    ToolFailed(kExitUsage, "--output " + platform::VisibleText(args.output) + " is the wall itself: not replaced");
  const std::string name = target.substr(target.rfind(platform::kDirSeparator) + 1);
  // The wall is held before anything is made beside the target, so that a
  // busy or missing wall leaves nothing behind.
  WithWallHeld(args, wallPath, [&](const ExportJob& job) {
    const OutputTurn turn(target);
    const platform::DosFile none;
    platform::ReplaceFile(target, "." + name + ".new", 1, none, [&](platform::DosFile& temp) {
      if (replacing)
        platform::TakeModeAndOwner(temp, target);
      else
        GiveNewFileMode(temp);
      exportFile = &temp;
      const OutputSink before = SetOutputSink(WriteToExportFile);
      std::string out;
      args.format->write(job, out);
      WriteToExportFile(out);
      SetOutputSink(before);
      exportFile = nullptr;
    });
  });
}

}  // namespace walltool
