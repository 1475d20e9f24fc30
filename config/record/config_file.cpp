#include "config/record/wall_config.h"

#include <string>

#include "platform/files/files.h"

void LoadConfig() {
  platform::DosFile file;
  file.Reset(kConfigFileName, sizeof(WallConfigRecord));
  file.Read(&WallConfig);
  file.Close();
}

// The new record is written beside the old file and put in its place by
// one rename, so that a full disk or a crash leaves the old configuration
// rather than an empty file that every node's door would refuse.
void SaveConfig() {
  const std::string path = platform::FollowLinks(kConfigFileName);
  if (platform::EntryExists(path)) {
    // A file that may not be written is refused as the rewrite would be.
    platform::DosFile old;
    old.Reset(path, sizeof(WallConfigRecord));
    old.Close();
  }
  const std::string temp = path + kConfigTempSuffix;
  platform::DosFile file;
  // Never through a link planted under the temporary name.
  file.CreateFresh(temp, sizeof(WallConfigRecord));
  platform::TakeModeAndOwner(file, path);
  file.Write(&WallConfig);
  file.Flush();
  file.Close();
  platform::RenameFile(temp, path);
}
