// SPDX-License-Identifier: Apache-2.0
#include "config/console_routines.h"

#include "platform/keyboard/keyboard.h"
#include "platform/speaker.h"
#include "platform/screen/text_screen.h"

namespace editor {

namespace {

struct ScanLines {
  uint8_t start, end;
};

// Start line 32 switches the cursor off.
constexpr ScanLines kMonochrome[4] = {{32, 0}, {12, 12}, {11, 12}, {2, 12}};
constexpr ScanLines kColour[4] = {{32, 0}, {6, 6}, {6, 7}, {2, 7}};
constexpr uint8_t kMonochromeMode = 7;

}  // namespace

void Beep() { platform::Sound(450, 15); }

void SetCursor(int kind) {
  if (kind < cursor::kHidden || kind > cursor::kBlock) return;
  platform::TextScreen& s = platform::Screen();
  const ScanLines lines = (s.videoMode == kMonochromeMode ? kMonochrome : kColour)[kind];
  s.cursorStart = lines.start;
  s.cursorEnd = lines.end;
}

void HideCursor() { SetCursor(cursor::kHidden); }
void ThinCursor() { SetCursor(cursor::kThin); }

uint16_t ReadKeyCode() { return platform::BiosKeyboard().ReadKey(); }

std::string LastChar(std::string_view text) { return text.empty() ? std::string() : std::string(1, text.back()); }

}  // namespace editor
