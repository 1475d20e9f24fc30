// SPDX-License-Identifier: Apache-2.0
// The platform's fakes plus every kit variable at its start value, for
// tests of the kit and of the door. Header-only, so that a test program
// links it against whichever kit it tests.
#pragma once
#include <string>
#include <utility>

#include "kit/base/caller.h"
#include "kit/bbs/startup.h"
#include "kit/term/comm.h"
#include "kit/term/console.h"
#include "kit/term/input.h"
#include "kit/term/status.h"
#include "kit/term/video.h"
#include "kit/term/watch.h"
#include "platform/screen/text_screen.h"
#include "support/fake_world.h"

class KitWorld : public FakeWorld {
 protected:
  void SetUp() override {
    FakeWorld::SetUp();
    kit::SetKitStartValues();
  }

  // A remote caller on COM1, with or without ANSI, who has time to spare.
  void RemoteCaller(bool ansi, int16_t minutes = 60) {
    kit::CallerInfo.LocalMode = false;
    kit::CallerInfo.ComPort = 0;
    kit::CallerInfo.Ansi = ansi ? 1 : 0;
    kit::CallerInfo.TimeLeft = minutes;
  }

  // Runs the first CheckTime of the run, which charges its minute, and
  // forgets the driver calls it made: tests then see only their own.
  void SettleWatch() {
    kit::CheckTime();
    line.calls.clear();
  }

  // The local screen's cursor, as (column, row).
  static std::pair<int, int> Cursor() { return {platform::Screen().cursorCol, platform::Screen().cursorRow}; }

  // `count` characters of a screen row from a column on, blanks kept.
  static std::string Text(int col, int row, int count) {
    std::string text;
    for (int c = col; c < col + count; ++c) text.push_back(static_cast<char>(platform::Screen().At(c, row).ch));
    return text;
  }
};
