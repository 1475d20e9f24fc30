// SPDX-License-Identifier: Apache-2.0
#include "config/config_editor.h"

#include <string>

#include "config/config_menu.h"
#include "config/config_settings.h"
#include "config/field_editor.h"
#include "config/record/wall_config.h"
#include "config/window/text_window.h"
#include "config/window/text_window_console.h"
#include "platform/files/files.h"
#include "platform/end/halt.h"
#include "platform/keyboard/keyboard.h"
#include "platform/screen/text_screen.h"

namespace editor {

namespace {

constexpr uint8_t kMonochromeText = 7;
constexpr uint8_t kColourText = 3;
constexpr uint16_t kCtrlC = 0x2E03;

bool saved = false;

// Every key the editor reads passes here: Ctrl-C ends the editor, as a
// sysop in a hurry expects of any program, without saving.
class EditorKeyboard : public platform::Keyboard {
 public:
  explicit EditorKeyboard(platform::Keyboard& keys) : keys_(keys) {}
  bool KeyPressed() override { return keys_.KeyPressed(); }
  uint16_t ReadKey() override {
    const uint16_t code = keys_.ReadKey();
    if (code == kCtrlC) platform::Halt(kInterruptedCode);
    return code;
  }

 private:
  platform::Keyboard& keys_;
};

// Any end before the save (Ctrl-C, SIGINT, SIGTERM, a hang-up): the windows
// closed and one line that says the file is as it was.
void UnsavedEnd() {
  if (saved) return;
  while (window::OpenWindowCount() > 0) window::CloseWindow();
  window::WinWriteLn("Nothing was saved.");
}

// Where to begin without a scrawl.cfg, said on the first screen line.
void BeginWithoutFile() {
  const std::string sample = config::SampleConfigPath();
  if (!sample.empty()) {
    config::LoadConfigFrom(sample);
    window::WinWriteLn("No scrawl.cfg here: beginning from the sample " + sample);
    return;
  }
  window::WinWriteLn("No scrawl.cfg here and no sample found: beginning from zeros.");
  ShowConfigWarnings();
}

}  // namespace

void StartEditorEnds() {
  static EditorKeyboard keys(platform::BiosKeyboard());
  platform::InstallKeyboard(&keys);
  platform::SetExitProc(UnsavedEnd);
}

void RunConfigEditor() {
  platform::TextScreen& screen = platform::Screen();
  if (screen.videoMode != kMonochromeText && screen.videoMode > kColourText) screen.videoMode = kColourText;
  window::StartTextWindows();
  StartFieldEditor();

  if (platform::CanOpenForReading(config::kConfigFileName))
    config::LoadConfig();
  else
    BeginWithoutFile();
  while (ConfigMenu() != QuitItem()) {
  }
  config::SaveConfig();
  saved = true;
}

void ShowConfigWarnings() {
  for (const std::string& line : ConfigWarnings(config::WallConfig)) window::WinWriteLn(line);
}

}  // namespace editor
