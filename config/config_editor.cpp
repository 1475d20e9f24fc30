#include "config/config_editor.h"

#include "config/config_menu.h"
#include "config/field_editor.h"
#include "config/file_exists.h"
#include "config/record/wall_config.h"
#include "platform/screen/text_screen.h"
#include "config/window/text_window.h"

namespace {

constexpr uint8_t kMonochromeText = 7;
constexpr uint8_t kColourText = 3;

}  // namespace

void RunConfigEditor() {
  platform::TextScreen& screen = platform::Screen();
  if (screen.videoMode != kMonochromeText && screen.videoMode > kColourText) screen.videoMode = kColourText;
  platform::StartTextWindows();
  StartFieldEditor();

  if (FileExists(kConfigFileName)) LoadConfig();
  while (ConfigMenu() != kQuitItem) {
  }
  SaveConfig();
}
