// A key queue that keeps a copy of the screen as it stands each time a key
// is read: what the sysop sees while the program waits.
#pragma once
#include <string>
#include <vector>

#include "platform/fake_keyboard.h"
#include "platform/text_screen.h"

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
