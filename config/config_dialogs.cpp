// SPDX-License-Identifier: Apache-2.0
#include "config/config_dialogs.h"

#include "config/console_routines.h"
#include "config/field_editor.h"
#include "config/number_prompt.h"
#include "config/record/wall_config.h"
#include "config/window/text_window.h"
#include "config/window/text_window_console.h"

namespace {

constexpr uint8_t kInterior = 15;  // white on black
constexpr uint8_t kFrame = 10;     // light green on black
constexpr int kTypeAnything = 1;
constexpr int kNameWidth = 50;
constexpr int kPathWidth = 65;

void OpenDialog(int left, int height, int width) {
  platform::OpenWindow(20, left, height, width, kInterior, kFrame, platform::frame::kDouble, 0,
                       platform::shadow::kNone, false);
}

}  // namespace

void EditNames() {
  OpenDialog(10, 4, 60);
  // What the two names are for, since a drop file usually brings its own.
  platform::FrameTitle(platform::title::kBottomCentre, kInterior, "[ Shown to callers when the drop file names none ]");
  platform::WinWriteLn("Please enter your name as sysop.");
  WallConfig.SysopName = EditField(kNameWidth, "", WallConfig.SysopName, kTypeAnything).text;
  platform::WinClear();
  platform::WinWriteLn("Please enter your BBS name.");
  WallConfig.BbsName = EditField(kNameWidth, "", WallConfig.BbsName, kTypeAnything).text;
  platform::CloseWindow();
}

void EditSysopLevel() {
  OpenDialog(10, 3, 60);
  platform::FrameTitle(platform::title::kTopCentre, kInterior, "[ Please enter your sysop security level ]");
  WallConfig.SysopLevel = static_cast<int16_t>(ReadWholeNumber(" -> ", INT16_MIN, INT16_MAX));
  platform::CloseWindow();
}

void EditDropPath() {
  OpenDialog(5, 3, 70);
  platform::FrameTitle(platform::title::kTopCentre, kInterior,
                       "[ Enter the path to your DORINFOx.DEF or DOOR.SYS file ]");
  WallConfig.DropPath = EditField(kPathWidth, "", WallConfig.DropPath, kTypeAnything).text;
  platform::CloseWindow();
  // The drop-file reader adds the separator itself.
  if (LastChar(WallConfig.DropPath) == "\\") {
    std::string_view path = WallConfig.DropPath;
    WallConfig.DropPath = path.substr(0, path.size() - 1);
  }
}

void EditMaxEntries() {
  OpenDialog(10, 4, 60);
  WallConfig.MaxEntries =
      static_cast<uint8_t>(ReadWholeNumber("Please enter the maximum number of entries to keep: > ", 0, UINT8_MAX));
  platform::CloseWindow();
}
