// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/ftn_settings.h"

#include <sys/stat.h>

#include "ftn/ftn_state.h"
#include "platform/files/files.h"
#include "platform/files/trusted_path.h"
#include "platform/text/shown_text.h"
#include "tools/wall/wall_tool_exit.h"
#include "wall/wall_paths.h"

namespace walltool {
namespace {

// The largest settings file read: a few lines are all it holds.
constexpr uint64_t kMostSettingsBytes = 1 << 20;

// The program ends unless the directory is set and exists.
std::string RequireDirectory(std::string dir, const char* key, const std::string& confPath) {
  // An unset directory is a fault in the settings and ends with the usage code; one that is set
  // but is not there as a directory ends with the not-found code. The empty test has to come first
  // to keep the two apart.
  if (dir.empty()) ToolFailed(kExitUsage, platform::VisibleText(confPath) + ": no " + key + " given");
  if (platform::KindOf(dir) != platform::EntryKind::kDirectory)
    ToolFailed(kExitNoFtnFile, std::string(key) + " directory " + platform::VisibleText(dir) + " does not exist");
  return dir;
}

// A relative directory is the settings file's.
std::string FromSettings(const std::string& dir, const std::string& confPath) {
  // An empty value stays empty, so that RequireDirectory can still tell that the setting was not
  // given. With settings in /etc/wall/my.conf, "in" becomes "/etc/wall/in", and "/var/in" stays as
  // it is.
  return dir.empty() || dir[0] == '/' ? dir : platform::DirectoryOf(confPath) + "/" + dir;
}

// Compares device and inode, not text, so two spellings of a path or a symbolic link to it count
// as one directory. If either cannot be looked up the answer is false.
bool SameDirectory(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

ftn::State LoadFtnState(const FtnSettings& settings, bool* found) {
  ftn::StateFile file;
  ftn::State state = ftn::LoadState(settings.statePath, &file);
  // A refused file ends the program before `found` is written, so a caller never takes it for a
  // missing state.
  if (!file.refused.empty())
    ToolFailed(kExitNotAFile, platform::VisibleText(settings.statePath) + ": " + file.refused + ", not used");
  if (found != nullptr) *found = file.found;
  return state;
}

FtnSettings LoadFtnSettings(const std::string& wallPath, const std::string& given, FtnDirection direction) {
  const std::string confPath =
      given.empty() ? wall::BesideWall(wallPath, ftn::kConfigName) : platform::ResolvePath(given);
  if (platform::KindOf(confPath) == platform::EntryKind::kDirectory)
    ToolFailed(kExitNotAFile, "FTN settings " + platform::VisibleText(confPath) + " is not a regular file");
  std::string text, refused;
  // False means there is no such file; a file that is there but not accepted comes back as true
  // with the reason in `refused`, hence the second test.
  if (!platform::ReadOwnedFile(confPath, kMostSettingsBytes, text, refused))
    ToolFailed(kExitNoFtnFile, "no FTN settings: " + platform::VisibleText(confPath) + " does not exist");
  if (!refused.empty()) ToolFailed(kExitNotAFile, platform::VisibleText(confPath) + ": " + refused + ", not used");
  FtnSettings settings;
  std::string error;
  if (!ftn::ParseConfig(text, settings.config, error)) ToolFailed(kExitUsage, platform::VisibleText(confPath) + ": " + error);
  ftn::Config& config = settings.config;
  // Both directories are resolved, whichever way the run goes, because the comparison further down
  // needs both.
  config.inbound = FromSettings(config.inbound, confPath);
  config.outbound = FromSettings(config.outbound, confPath);
  // The directory of the other direction may be unset or missing.
  if (direction == FtnDirection::kExport)
    config.outbound = RequireDirectory(config.outbound, "outbound", confPath);
  else
    config.inbound = RequireDirectory(config.inbound, "inbound", confPath);
  // Import removes the packets it reads: it would take export's own before
  // the tosser saw them.
  if (!config.inbound.empty() && !config.outbound.empty() && SameDirectory(config.inbound, config.outbound))
    ToolFailed(kExitUsage, platform::VisibleText(confPath) + ": inbound and outbound are the same directory");
  // Kept beside the wall even when `given` names settings elsewhere.
  settings.statePath = wall::BesideWall(wallPath, ftn::kStateName);
  return settings;
}

}  // namespace walltool
