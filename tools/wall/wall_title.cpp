// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/wall_title.h"

#include "config/record/wall_config.h"
#include "platform/files/files.h"
#include "platform/text/shown_text.h"
#include "tools/wall/wall_output.h"
#include "wall/wall_paths.h"

namespace walltool {
namespace {

// The BbsName of the configuration at `path`, or empty. A file that is no
// regular file, cannot be read or is short names nothing: the title is
// no reason to stop an export.
std::string BbsNameIn(const std::string& path) {
  if (platform::KindOf(path) != platform::EntryKind::kFile || !platform::CanOpenForReading(path)) return {};
  platform::DosFile file;
  file.ResetForReading(path, sizeof(config::WallConfigRecord));
  if (file.FileSize() < 1) return {};
  config::WallConfigRecord record;
  file.Read(&record);
  file.Close();
  return platform::VisibleText(WithoutTrailingBlanks(record.BbsName.View()));
}

}  // namespace

std::string WallTitle(const std::string& given, const std::string& wallPath) {
  if (!given.empty()) return given;
  std::string name = BbsNameIn(wall::BesideWall(wallPath, config::kConfigFileName));
  if (name.empty())
    name = BbsNameIn(
        wall::BesideWall(platform::DirectoryOf(wallPath) + "/../" + wall::kWallName, config::kConfigFileName));
  if (name.empty()) return "The wall";
  std::string title = "The wall of ";
  AppendIn(title, name, Charset::kUtf8);
  return title;
}

}  // namespace walltool
