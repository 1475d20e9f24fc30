#include "config/record/wall_config.h"

#include "platform/files.h"

void LoadConfig() {
  platform::DosFile file;
  file.Reset(kConfigFileName, sizeof(WallConfigRecord));
  file.Read(&WallConfig);
  file.Close();
}

void SaveConfig() {
  platform::DosFile file;
  file.Rewrite(kConfigFileName, sizeof(WallConfigRecord));
  file.Write(&WallConfig);
  // On disk before the editor reports success: a crash just after must not
  // leave the door an empty file.
  file.Flush();
  file.Close();
}
