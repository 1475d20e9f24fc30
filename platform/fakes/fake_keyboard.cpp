// SPDX-License-Identifier: Apache-2.0
#include "platform/fakes/fake_keyboard.h"

#include <stdexcept>

#include "platform/clock/clock.h"
#include "platform/fakes/fake_clock.h"

namespace platform {
namespace {

uint64_t ElapsedMs() {
  auto* fake = dynamic_cast<FakeClock*>(&SystemClock());
  return fake ? fake->Elapsed() : UINT64_MAX;
}

}  // namespace

void FakeKeyboard::Push(uint16_t code, uint64_t atMs) { keys_.push_back(Timed{code, atMs}); }

void FakeKeyboard::Type(std::string_view text, uint64_t atMs) {
  for (char c : text) Push(KeyCodeOf(static_cast<uint8_t>(c)), atMs);
}

bool FakeKeyboard::KeyPressed() { return !keys_.empty() && keys_.front().atMs <= ElapsedMs(); }

uint16_t FakeKeyboard::ReadKey() {
  for (int guard = 0; !KeyPressed(); ++guard) {
    // A test that reads more keys than it queued would otherwise wait for
    // ever on a clock that only moves when asked.
    if (keys_.empty() || guard > 1000000) throw std::runtime_error("FakeKeyboard: no key queued");
    SystemClock().WaitForInput(SystemClock().MsToNextSecond());
  }
  uint16_t code = keys_.front().code;
  keys_.pop_front();
  return code;
}

}  // namespace platform
