#include "tools/wall/ftn_settings.h"

#include "ftn/ftn_files.h"
#include "ftn/ftn_state.h"
#include "platform/files/files.h"
#include "platform/shown_text.h"
#include "tools/wall/wall_tool_exit.h"
#include "wall/wall_paths.h"

namespace walltool {
namespace {

// A directory of the settings, taken from the settings file's directory
// when it is relative; the program ends unless it is set and exists.
std::string RequireDirectory(std::string dir, const char* key, const std::string& confPath) {
  if (dir.empty()) ToolFailed(kExitUsage, platform::VisibleText(confPath) + ": no " + key + " given");
  if (dir[0] != '/') dir = ftn::DirectoryOf(confPath) + "/" + dir;
  if (platform::KindOf(dir) != platform::EntryKind::kDirectory)
    ToolFailed(kExitNoWall, std::string(key) + " directory " + platform::VisibleText(dir) + " does not exist");
  return dir;
}

}  // namespace

FtnSettings LoadFtnSettings(const std::string& wallPath, const std::string& given, FtnDirection direction) {
  const std::string confPath = given.empty() ? BesideWall(wallPath, ftn::kConfigName) : platform::ResolvePath(given);
  if (platform::KindOf(confPath) == platform::EntryKind::kDirectory)
    ToolFailed(kExitNotAFile, "FTN settings " + platform::VisibleText(confPath) + " is not a regular file");
  std::string text;
  if (!ftn::ReadWholeFile(confPath, text))
    ToolFailed(kExitNoWall, "no FTN settings: " + platform::VisibleText(confPath) + " does not exist");
  FtnSettings settings;
  std::string error;
  if (!ftn::ParseConfig(text, settings.config, error)) ToolFailed(kExitUsage, platform::VisibleText(confPath) + ": " + error);
  ftn::Config& config = settings.config;
  if (direction == FtnDirection::kExport)
    config.outbound = RequireDirectory(config.outbound, "outbound", confPath);
  else
    config.inbound = RequireDirectory(config.inbound, "inbound", confPath);
  settings.statePath = BesideWall(wallPath, ftn::kStateName);
  return settings;
}

}  // namespace walltool
