// SPDX-License-Identifier: Apache-2.0
// The editor's world for one test: the platform's fakes, a cleared window
// stack, the field editor's start values, and a key queue that keeps a copy
// of the screen as it stands each time a key is read (what the sysop sees
// while the program waits).
#pragma once
#include <string>
#include <vector>

#include "config/field_editor.h"
#include "platform/fakes/fake_keyboard.h"
#include "platform/screen/text_screen.h"
#include "config/window/text_window.h"
#include "support/fake_world.h"

class ScreenWatchKeys : public platform::FakeKeyboard {
 public:
  uint16_t ReadKey() override {
    seen.push_back(platform::Screen());
    return FakeKeyboard::ReadKey();
  }

  // The characters of a row of a seen screen, from `col` on, `count` of them.
  static std::string Text(const platform::TextScreen& s, int row, int col = 1, int count = platform::kScreenCols) {
    std::string text;
    for (int c = col; c < col + count && c <= platform::kScreenCols; ++c) text += static_cast<char>(s.At(c, row).ch);
    return text;
  }

  std::vector<platform::TextScreen> seen;
};

class EditorWorld : public FakeWorld {
 protected:
  void SetUp() override {
    FakeWorld::SetUp();
    platform::InstallKeyboard(&watched);
    window::StartTextWindows();
    editor::StartFieldEditor();
  }

  ScreenWatchKeys watched;
};
