#include "platform/keyboard.h"

#include "platform/clock.h"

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

}  // namespace

Keyboard& BiosKeyboard() { return installed ? *installed : Buffer(); }
void InstallKeyboard(Keyboard* keyboard) { installed = keyboard; }
void PushBiosKey(uint16_t code) { Buffer().Push(code); }

}  // namespace platform
