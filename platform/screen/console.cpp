// SPDX-License-Identifier: Apache-2.0
#include "platform/screen/console.h"

#include <algorithm>

#include "platform/screen/screen_writer.h"
#include "platform/screen/text_screen.h"

namespace platform {
namespace {

struct ConsoleDriver {
  ScreenWriter writer{control::kBell | control::kBackspace | control::kTab | control::kLineFeed |
                      control::kReturn | control::kEscape};
};

ConsoleDriver& TheDriver() {
  static ConsoleDriver driver;
  return driver;
}

// The BIOS cursor is anyone's to set; a stray one must not write outside
// the screen. Within a write only the driver moves it, inside the screen.
void ClampCursor(TextScreen& s) {
  s.cursorCol = std::clamp(s.cursorCol, 1, kScreenCols);
  s.cursorRow = std::clamp(s.cursorRow, 1, kScreenRows);
}

}  // namespace

void ConsoleWrite(uint8_t byte) {
  ClampCursor(Screen());
  WriteByte(TheDriver().writer, byte);
}

void ConsoleWrite(std::string_view bytes) { ConsoleWriteRun(bytes, kScreenRows); }

size_t ConsoleWriteRun(std::string_view bytes, int lowestRow) {
  TextScreen& s = Screen();
  ClampCursor(s);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
  // Below already: the first byte is the whole of this write.
  if (!bytes.empty() && s.cursorRow > lowestRow) return WriteText(TheDriver().writer, p, 1, kScreenRows);
  return WriteText(TheDriver().writer, p, bytes.size(), lowestRow);
}

uint8_t ConsoleAttr() { return TheDriver().writer.attr; }
void ResetConsole() { TheDriver() = ConsoleDriver{}; }

}  // namespace platform
