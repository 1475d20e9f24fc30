// SPDX-License-Identifier: Apache-2.0
// A small program for the host terminal's whole-program tests: a framed
// box in colours, then the BIOS code of every key until q (return from
// main), x (exit), h (Halt) or a signal ends it. i and o set the insert
// (block) and overwrite (underline) cursor shapes.
#include <cstdio>
#include <cstdlib>

#include "platform/screen/console.h"
#include "platform/end/halt.h"
#include "platform/keyboard/keyboard.h"
#include "platform/start/platform_start.h"
#include "platform/screen/text_screen.h"

namespace {

void Write(const char* bytes) { platform::ConsoleWrite(bytes); }

void DrawBox() {
  // Double frame in bright yellow on blue, a blinking word inside.
  Write("\x1b[2J\x1b[1;33;44m");
  Write("\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\r\n");
  Write("\xBA \x1b[5;37mScrawlbox\x1b[0;1;33;44m  \xBA\r\n");
  Write("\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC\r\n");
  Write("\x1b[0mCafe \x82 \xB0\xB1\xB2\r\n");
}

void ShowKey(uint16_t code) {
  char line[32];
  std::snprintf(line, sizeof line, "\x1b[6;1HKey: %04X\x1b[K", code);
  Write(line);
}

void SetShape(uint8_t start, uint8_t end) {
  platform::Screen().cursorStart = start;
  platform::Screen().cursorEnd = end;
}

}  // namespace

int main() {
  platform::StartPlatform(true);
  DrawBox();
  for (;;) {
    uint16_t code = platform::BiosKeyboard().ReadKey();
    ShowKey(code);
    switch (code & 0xFF) {
      case 'q':
        Write("\x1b[8;1HDemo ended.\r\n");
        return 0;
      case 'x':
        std::exit(7);
      case 'h':
        platform::Halt(4);
      case 'i':
        SetShape(2, 7);
        break;
      case 'o':
        SetShape(6, 7);
        break;
      default:
        break;
    }
  }
}
