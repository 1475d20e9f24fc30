// SPDX-License-Identifier: Apache-2.0
// The BIOS keyboard: 16-bit key codes, scan code in the high byte and the
// character in the low byte (0 for keys without one).
#pragma once
#include <cstdint>

namespace platform {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool KeyPressed() = 0;
  // Blocks until a key is there (never spins) and takes it.
  virtual uint16_t ReadKey() = 0;
};

// The installed keyboard: the one fed by the host terminal unless a test
// installed another.
Keyboard& BiosKeyboard();
void InstallKeyboard(Keyboard* keyboard);  // nullptr puts the real one back

// The real keyboard's type-ahead buffer, filled by the host terminal.
void PushBiosKey(uint16_t code);
// Keys that act the moment they are pressed, whatever the program is doing
// (a keyboard interrupt's hot keys): a key `take` answers true for never
// reaches the buffer. nullptr takes none.
void SetHotKeys(bool (*take)(uint16_t code));

// The BIOS code of a character as the US keyboard gives it (Enter for 13,
// Backspace for 8, Tab for 9, Esc for 27, control letters with their
// letter's scan code).
uint16_t KeyCodeOf(uint8_t ch);

namespace key {
constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kBackspace = 0x0E08;
constexpr uint16_t kCtrlH = 0x2308;
constexpr uint16_t kTab = 0x0F09;
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kF1 = 0x3B00;  // F1-F10 are 0x3B00-0x4400
constexpr uint16_t kF10 = 0x4400;
constexpr uint16_t kF11 = 0x8500;
constexpr uint16_t kF12 = 0x8600;
constexpr uint16_t kUp = 0x4800;
constexpr uint16_t kDown = 0x5000;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kRight = 0x4D00;
constexpr uint16_t kHome = 0x4700;
constexpr uint16_t kEnd = 0x4F00;
constexpr uint16_t kPgUp = 0x4900;
constexpr uint16_t kPgDn = 0x5100;
constexpr uint16_t kIns = 0x5200;
constexpr uint16_t kDel = 0x5300;
constexpr uint16_t kAltC = 0x2E00;
constexpr uint16_t kAltD = 0x2000;
constexpr uint16_t kAltH = 0x2300;
}  // namespace key

}  // namespace platform
