// SPDX-License-Identifier: Apache-2.0
#include "config/record/wall_config.h"

#include <string>

#include "platform/files/files.h"

namespace config {

void LoadConfig() {
  platform::DosFile file;
  // A node's is a link to the home's; one another member put in its place
  // (to have root show a file of root's as the BBS's name) is not followed.
  file.Reset(platform::FollowLinks(kConfigFileName), sizeof(WallConfigRecord));
  file.Read(&WallConfig);
  file.Close();
}

void LoadConfigFrom(std::string_view path) {
  platform::DosFile file;
  file.ResetForReading(path, sizeof(WallConfigRecord));
  file.Read(&WallConfig);
  file.Close();
}

std::string SampleConfigPath() {
  // The program's directory has no links in it (it is /proc/self/exe's), so
  // its parent is named without the bin/.. detour the sysop would be shown.
  const std::string programDir = platform::ProgramDir();
  const size_t up = programDir.rfind('/', programDir.size() - 2);
  const std::string path = (up == std::string::npos ? programDir + "../" : programDir.substr(0, up + 1)) +
                           "share/scrawlbox/" + kConfigFileName;
  return platform::KindOf(path) == platform::EntryKind::kFile ? path : std::string();
}

// The new record is written beside the old file and put in its place by
// one rename, so that a full disk or a crash leaves the old configuration
// rather than an empty file that every node's door would refuse.
void SaveConfig() {
  const std::string path = platform::FollowLinks(kConfigFileName);
  // A file that may not be written is refused as the rewrite would be; the
  // new one takes its mode and owner.
  platform::DosFile old;
  if (platform::EntryExists(path)) old.Reset(path, sizeof(WallConfigRecord));
  const size_t slash = path.rfind(platform::kDirSeparator);
  const std::string temp = path.substr(slash == std::string::npos ? 0 : slash + 1) + kConfigTempSuffix;
  platform::ReplaceFile(path, temp, sizeof(WallConfigRecord), old,
                        [](platform::DosFile& file) { file.Write(&WallConfig); });
  if (old.IsOpen()) old.Close();
}

}  // namespace config
