// SPDX-License-Identifier: Apache-2.0
#include "support/fake_world.h"

#include "platform/screen/console.h"
#include "platform/files/files.h"
#include "platform/screen/text_screen.h"

void FakeWorld::SetUp() {
  clock.Set(1994, 3, 7, 10, 30, 15);
  platform::InstallClock(&clock);
  platform::InstallKeyboard(&keys);
  platform::InstallFossil(&line);
  platform::InterceptHalt(true);
  platform::ResetScreen();
  platform::ResetConsole();
}

void FakeWorld::TearDown() {
  platform::InstallClock(nullptr);
  platform::InstallKeyboard(nullptr);
  platform::InstallFossil(nullptr);
  platform::SetFileFault({});
}

std::string FakeWorld::Row(int row) {
  char text[81];
  platform::RowText(row, text);
  std::string s(text);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

uint8_t FakeWorld::AttrAt(int col, int row) { return platform::Screen().At(col, row).attr; }
