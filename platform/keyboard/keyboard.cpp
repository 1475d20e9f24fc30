// SPDX-License-Identifier: Apache-2.0
#include "platform/keyboard/keyboard.h"

#include "platform/clock/clock.h"

namespace platform {
namespace {

// The type-ahead buffer the host terminal fills; larger than the BIOS's
// fifteen keys so that a paste is not cut short.
class BiosBuffer : public Keyboard {
 public:
  bool KeyPressed() override { return head_ != tail_; }

  uint16_t ReadKey() override {
    while (!KeyPressed()) SystemClock().WaitForInput(SystemClock().MsToNextSecond());
    uint16_t code = keys_[head_];
    head_ = (head_ + 1) % kCapacity;
    return code;
  }

  void Push(uint16_t code) {
    unsigned next = (tail_ + 1) % kCapacity;
    if (next == head_) return;  // full: the key is lost, as on a PC
    keys_[tail_] = code;
    tail_ = next;
  }

 private:
  static constexpr unsigned kCapacity = 256;
  uint16_t keys_[kCapacity] = {};
  unsigned head_ = 0;
  unsigned tail_ = 0;
};

BiosBuffer& Buffer() {
  static BiosBuffer buffer;
  return buffer;
}

Keyboard* installed = nullptr;
bool (*hotKeys)(uint16_t) = nullptr;

}  // namespace

Keyboard& BiosKeyboard() { return installed ? *installed : Buffer(); }
void InstallKeyboard(Keyboard* keyboard) { installed = keyboard; }
void PushBiosKey(uint16_t code) {
  if (hotKeys != nullptr && hotKeys(code)) return;
  Buffer().Push(code);
}
void SetHotKeys(bool (*take)(uint16_t code)) { hotKeys = take; }

uint16_t KeyCodeOf(uint8_t ch) {
  // Scan codes of the US layout, by character.
  static const uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                       0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                       0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  static const char kDigits[] = "1234567890";
  uint8_t scan = 0;
  if (ch >= 'a' && ch <= 'z') {
    scan = kLetters[ch - 'a'];
  } else if (ch >= 'A' && ch <= 'Z') {
    scan = kLetters[ch - 'A'];
  } else if (ch >= 1 && ch <= 26 && ch != 8 && ch != 9 && ch != 13) {
    scan = kLetters[ch - 1];  // control letters
  } else {
    switch (ch) {
      case 13: scan = 0x1C; break;
      case 8: scan = 0x0E; break;
      case 9: scan = 0x0F; break;
      case 27: scan = 0x01; break;
      case 28: scan = 0x2B; break;  // Ctrl-backslash
      case 29: scan = 0x1B; break;  // Ctrl-]
      case 30: scan = 0x07; break;  // Ctrl-^
      case 31: scan = 0x0C; break;  // Ctrl-_
      case ' ': scan = 0x39; break;
      case '-': case '_': scan = 0x0C; break;
      case '=': case '+': scan = 0x0D; break;
      case '[': case '{': scan = 0x1A; break;
      case ']': case '}': scan = 0x1B; break;
      case ';': case ':': scan = 0x27; break;
      case '\'': case '"': scan = 0x28; break;
      case '`': case '~': scan = 0x29; break;
      case '\\': case '|': scan = 0x2B; break;
      case ',': case '<': scan = 0x33; break;
      case '.': case '>': scan = 0x34; break;
      case '/': case '?': scan = 0x35; break;
      case '!': scan = 0x02; break;
      case '@': scan = 0x03; break;
      case '#': scan = 0x04; break;
      case '$': scan = 0x05; break;
      case '%': scan = 0x06; break;
      case '^': scan = 0x07; break;
      case '&': scan = 0x08; break;
      case '*': scan = 0x09; break;
      case '(': scan = 0x0A; break;
      case ')': scan = 0x0B; break;
      default:
        for (int i = 0; i < 10; ++i)
          if (ch == static_cast<uint8_t>(kDigits[i])) scan = static_cast<uint8_t>(0x02 + i);
    }
  }
  return static_cast<uint16_t>((scan << 8) | ch);
}

}  // namespace platform
