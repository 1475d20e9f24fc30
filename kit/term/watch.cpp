// SPDX-License-Identifier: Apache-2.0
#include "kit/term/watch.h"

#include <string>

#include "kit/base/caller.h"
#include "kit/base/exit_codes.h"
#include "kit/term/comm.h"
#include "platform/clock/clock.h"
#include "platform/logs/error_line.h"
#include "platform/end/halt.h"
#include "platform/keyboard/keyboard.h"
#include "platform/end/signals.h"
#include "platform/start/platform_start.h"

namespace kit {

WatchState Watch;

namespace {

constexpr char kBell = 7;

void NoRedraw() {}
void NoSysopKey(const SysopKey&, uint16_t) {}
StatusSlot statusSlot{NoRedraw, NoSysopKey};
void (*commandHandler)(SysopAction) = nullptr;

bool LineHasChar() { return !CallerInfo.LocalMode && CharWaiting(); }

// One pass of a key wait that found nothing: block until something may
// have changed, at the latest at the next clock second. A line the last
// look found gone is news already, for the next pass's CheckTime.
void WaitForSomething() {
  if (!CarrierOn()) return;
  platform::Clock& clock = platform::SystemClock();
  clock.WaitForInput(clock.MsToNextSecond());
}

// A local key: an ordinary key as its character, an extended one as its
// scan code with Watch.extendedKey set.
char ReadLocalKey() {
  uint16_t code = platform::BiosKeyboard().ReadKey();
  char ch = static_cast<char>(code & 0xFF);
  if (ch != 0) return ch;
  Watch.extendedKey = true;
  return static_cast<char>(code >> 8);
}

}  // namespace

void RegisterStatusSlot(const StatusSlot& slot) { statusSlot = slot; }

void CheckTime() {
  platform::CheckSignals();
  platform::DosTime now = platform::SystemClock().Now();
  const uint16_t slot = static_cast<uint16_t>((now.minute * 60 + now.second) / 5);
  if (slot != Watch.lastSlot) {
    Watch.lastSlot = slot;
    statusSlot.redraw();
  }
  const uint16_t minute = static_cast<uint16_t>(now.hour * 60 + now.minute);
  if (minute != Watch.lastMinute) {
    Watch.lastMinute = minute;
    // A chat's minutes are the sysop's: not charged.
    if (!Watch.chatActive) TickMinute();
  }
  if (!CallerInfo.LocalMode && !CarrierOn()) {
    CallerInfo.LocalMode = true;
    platform::Halt(exitcode::kCarrierLost);
  }
  CheckSysopCommands();
}

void TickMinute() {
  --CallerInfo.TimeLeft;
  statusSlot.redraw();
  if (CallerInfo.TimeLeft < 1) platform::Halt(exitcode::kTimeUp);
  if (!Watch.waiting) return;
  // A local session counts silence only where nobody could end it: a
  // console socket with no monitor attached.
  if (CallerInfo.LocalMode && !platform::LocalKeyboardUnattended()) {
    Watch.idleCount = Watch.idleLimit;
    return;
  }
  --Watch.idleCount;
  if (Watch.idleCount == 1) SendChar(kBell);
  if (Watch.idleCount == 0) {
    for (int i = 0; i < 3; ++i) SendChar(kBell);
    platform::SystemClock().Delay(1000);
    // Nobody saw it end: its start was said in the error output, and so is this.
    if (CallerInfo.LocalMode)
      platform::ReportError("Local session without a terminal ended after " + std::to_string(Watch.idleLimit) +
                            " minutes without a key");
    platform::Halt(exitcode::kIdle);
  }
}

char GetKey() {
  Watch.extendedKey = false;
  platform::Keyboard& keyboard = platform::BiosKeyboard();
  for (;;) {
    CheckTime();
    Watch.idleCount = Watch.idleLimit;
    for (;;) {
      Watch.waiting = true;
      CheckTime();
      Watch.waiting = false;
      if (LineHasChar() || keyboard.KeyPressed()) break;
      WaitForSomething();
    }
    if (!keyboard.KeyPressed()) return GetEitherKey();
    char key = ReadLocalKey();
    if (!Watch.extendedKey) return key;
    TakeExtendedKey(static_cast<uint8_t>(key));
    Watch.extendedKey = false;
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
  Watch.idleCount = Watch.idleLimit;
  char key = 0;
  bool arrived = false;
  for (;;) {
    Watch.waiting = true;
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
  Watch.waiting = false;
  CheckTime();
  return key;
}

void TakeExtendedKey(uint8_t scan) {
  const uint16_t code = static_cast<uint16_t>(scan << 8);
  const SysopKey* key = FindSysopKey(code);
  if (key == nullptr) return;  // every other extended key is dropped
  if (!key->anyMoment) {
    statusSlot.sysopKey(*key, code);
    return;
  }
  // Through the buffer only where no hot keys were taken (tests' keyboards).
  Watch.pending = key->action;
  CheckSysopCommands();
}

void SetSysopCommandHandler(void (*handler)(SysopAction action)) { commandHandler = handler; }

bool TakeSysopHotKey(uint16_t code) {
  const SysopKey* key = FindSysopKey(code);
  if (key == nullptr || !key->anyMoment) return false;
  Watch.pending = key->action;
  return true;
}

void CheckSysopCommands() {
  if (Watch.pending == SysopAction::kNone || commandHandler == nullptr) return;
  if (Watch.pending == SysopAction::kChat && Watch.chatActive) return;
  const SysopAction action = Watch.pending;
  Watch.pending = SysopAction::kNone;
  commandHandler(action);
  // The wait the command came in starts its count again.
  Watch.idleCount = Watch.idleLimit;
}

void LookForSysopCommands() {
  platform::SystemClock().WaitForInput(0);
  CheckSysopCommands();
}

bool TakeChatEnd() {
  if (Watch.pending != SysopAction::kChat) return false;
  Watch.pending = SysopAction::kNone;
  return true;
}

void ResetWatch() {
  Watch = WatchState{};
}

}  // namespace kit
