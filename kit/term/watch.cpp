#include "kit/term/watch.h"

#include "kit/base/caller.h"
#include "kit/base/exit_codes.h"
#include "kit/term/comm.h"
#include "platform/clock/clock.h"
#include "platform/halt.h"
#include "platform/keyboard/keyboard.h"
#include "platform/signals.h"
#include "platform/start/platform_start.h"

uint8_t IdleLimit = 5;
uint8_t IdleCount = 5;
bool Waiting = false;
bool ExtendedKey = false;

namespace {

constexpr char kBell = 7;

void NoRedraw() {}
void NoSysopKey(uint8_t) {}
StatusSlot statusSlot{NoRedraw, NoSysopKey};

// Both start at 0, so the first CheckTime of a run already charges a minute.
uint16_t lastMinute = 0;
uint16_t lastSlot = 0;

bool LineHasChar() { return !CallerInfo.LocalMode && CharWaiting(); }

// One pass of a key wait that found nothing: block until something may
// have changed, at the latest at the next clock second.
void WaitForSomething() {
  platform::Clock& clock = platform::SystemClock();
  clock.WaitForInput(clock.MsToNextSecond());
}

// A local key: an ordinary key as its character, an extended one as its
// scan code with ExtendedKey set.
char ReadLocalKey() {
  uint16_t code = platform::BiosKeyboard().ReadKey();
  char ch = static_cast<char>(code & 0xFF);
  if (ch != 0) return ch;
  ExtendedKey = true;
  return static_cast<char>(code >> 8);
}

}  // namespace

void RegisterStatusSlot(const StatusSlot& slot) { statusSlot = slot; }

void CheckTime() {
  platform::CheckSignals();
  platform::DosTime now = platform::SystemClock().Now();
  const uint16_t slot = static_cast<uint16_t>((now.minute * 60 + now.second) / 5);
  if (slot != lastSlot) {
    lastSlot = slot;
    statusSlot.redraw();
  }
  const uint16_t minute = static_cast<uint16_t>(now.hour * 60 + now.minute);
  if (minute != lastMinute) {
    lastMinute = minute;
    TickMinute();
  }
  if (!CallerInfo.LocalMode && !CarrierOn()) {
    CallerInfo.LocalMode = true;
    platform::Halt(exitcode::kCarrierLost);
  }
}

void TickMinute() {
  --CallerInfo.TimeLeft;
  statusSlot.redraw();
  if (CallerInfo.TimeLeft < 1) platform::Halt(exitcode::kTimeUp);
  if (!Waiting) return;
  // A local session counts silence only where nobody could end it: a
  // console socket with no monitor attached.
  if (CallerInfo.LocalMode && !platform::LocalKeyboardUnattended()) {
    IdleCount = IdleLimit;
    return;
  }
  --IdleCount;
  if (IdleCount == 1) SendChar(kBell);
  if (IdleCount == 0) {
    for (int i = 0; i < 3; ++i) SendChar(kBell);
    platform::SystemClock().Delay(1000);
    platform::Halt(exitcode::kIdle);
  }
}

char GetKey() {
  ExtendedKey = false;
  platform::Keyboard& keyboard = platform::BiosKeyboard();
  for (;;) {
    CheckTime();
    IdleCount = IdleLimit;
    for (;;) {
      Waiting = true;
      CheckTime();
      Waiting = false;
      if (LineHasChar() || keyboard.KeyPressed()) break;
      WaitForSomething();
    }
    if (!keyboard.KeyPressed()) return GetEitherKey();
    char key = ReadLocalKey();
    if (!ExtendedKey) return key;
    statusSlot.sysopKey(static_cast<uint8_t>(key));
    ExtendedKey = false;
  }
}

char GetEitherKey() {
  platform::Keyboard& keyboard = platform::BiosKeyboard();
  if (LineHasChar()) {
    CheckTime();
    return ReceiveChar();
  }
  if (keyboard.KeyPressed()) {
    CheckTime();
    return ReadLocalKey();
  }
  IdleCount = IdleLimit;
  char key = 0;
  bool arrived = false;
  for (;;) {
    Waiting = true;
    CheckTime();
    if (keyboard.KeyPressed()) {
      key = ReadLocalKey();
      arrived = true;
    }
    if (arrived || LineHasChar()) break;
    WaitForSomething();
  }
  // A character from the line wins over a local key read in the same pass.
  if (LineHasChar()) key = ReceiveChar();
  Waiting = false;
  CheckTime();
  return key;
}

void ResetWatch() {
  IdleLimit = 5;
  IdleCount = 5;
  Waiting = false;
  ExtendedKey = false;
  lastMinute = 0;
  lastSlot = 0;
}
