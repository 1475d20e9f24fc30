#include "config/config_editor.h"

#include <string>

#include "config/config_menu.h"
#include "config/field_editor.h"
#include "config/record/wall_config.h"
#include "config/window/text_window.h"
#include "config/window/text_window_console.h"
#include "platform/files/files.h"
#include "platform/screen/text_screen.h"

namespace {

constexpr uint8_t kMonochromeText = 7;
constexpr uint8_t kColourText = 3;

}  // namespace

void RunConfigEditor() {
  platform::TextScreen& screen = platform::Screen();
  if (screen.videoMode != kMonochromeText && screen.videoMode > kColourText) screen.videoMode = kColourText;
  platform::StartTextWindows();
  StartFieldEditor();

  if (platform::CanOpenForReading(kConfigFileName)) LoadConfig();
  while (ConfigMenu() != kQuitItem) {
  }
  SaveConfig();
}

void ShowConfigWarnings() {
  if (WallConfig.MaxEntries == 0)
    platform::WinWriteLn("Warning: Max Wall Entries is 0: the wall is emptied each time a caller quits.");
  if (WallConfig.SysopLevel <= 0)
    platform::WinWriteLn("Warning: Sysop Security Level is " + std::to_string(WallConfig.SysopLevel) +
                         ": every caller may erase.");
}
