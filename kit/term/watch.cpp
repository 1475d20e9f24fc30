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

namespace {

struct WatchState {
  uint8_t idleCount = kIdleLimit;  // minutes of silence left in this key wait
  bool waiting = false;            // a key wait is in progress; only then does silence count
  bool extendedKey = false;        // the last local key read was an extended key
  // Both start at 0, so the first CheckTime of a run already charges a minute.
  uint16_t lastMinute = 0;
  uint16_t lastSlot = 0;    // the five-second slot the status line was last redrawn in
  bool chatActive = false;  // a chat runs: neither the time limit nor the inactivity counts
  // A key that acts at any moment (Alt-C, Alt-H), pressed and not yet acted on.
  SysopAction pending = SysopAction::kNone;
};
WatchState watch;

constexpr char kBell = 7;
constexpr int16_t kMostTimeLeft = 32767;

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
// scan code with extendedKey set.
char ReadLocalKey() {
  uint16_t code = platform::BiosKeyboard().ReadKey();
  char ch = static_cast<char>(code & 0xFF);
  if (ch != 0) return ch;
  watch.extendedKey = true;
  return static_cast<char>(code >> 8);
}

// The sysop's time keys: a minute more or less, never below one nor beyond
// what the field holds.
void ChangeTimeLeft(SysopAction action) {
  if (action == SysopAction::kMoreTime && CallerInfo.TimeLeft < kMostTimeLeft) ++CallerInfo.TimeLeft;
  if (action == SysopAction::kLessTime && CallerInfo.TimeLeft > 1) --CallerInfo.TimeLeft;
  statusSlot.redraw();
}

}  // namespace

void RegisterStatusSlot(const StatusSlot& slot) { statusSlot = slot; }

void CheckTime() {
  platform::CheckSignals();
  platform::DosTime now = platform::SystemClock().Now();
  const uint16_t slot = static_cast<uint16_t>((now.minute * 60 + now.second) / 5);
  if (slot != watch.lastSlot) {
    watch.lastSlot = slot;
    statusSlot.redraw();
  }
  const uint16_t minute = static_cast<uint16_t>(now.hour * 60 + now.minute);
  if (minute != watch.lastMinute) {
    watch.lastMinute = minute;
    // A chat's minutes are the sysop's: not charged.
    if (!watch.chatActive) TickMinute();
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
  if (!watch.waiting) return;
  // A local session counts silence only where nobody could end it: a
  // console socket with no monitor attached.
  if (CallerInfo.LocalMode && !platform::LocalKeyboardUnattended()) {
    watch.idleCount = kIdleLimit;
    return;
  }
  --watch.idleCount;
  if (watch.idleCount == 1) SendChar(kBell);
  if (watch.idleCount == 0) {
    for (int i = 0; i < 3; ++i) SendChar(kBell);
    platform::SystemClock().Delay(1000);
    // Nobody saw it end: its start was said in the error output, and so is this.
    if (CallerInfo.LocalMode)
      platform::ReportError("Local session without a terminal ended after " + std::to_string(kIdleLimit) +
                            " minutes without a key");
    platform::Halt(exitcode::kIdle);
  }
}

char GetKey() {
  watch.extendedKey = false;
  platform::Keyboard& keyboard = platform::BiosKeyboard();
  for (;;) {
    CheckTime();
    watch.idleCount = kIdleLimit;
    for (;;) {
      watch.waiting = true;
      CheckTime();
      watch.waiting = false;
      if (LineHasChar() || keyboard.KeyPressed()) break;
      WaitForSomething();
    }
    if (!keyboard.KeyPressed()) return GetEitherKey();
    char key = ReadLocalKey();
    if (!watch.extendedKey) return key;
    TakeExtendedKey(static_cast<uint8_t>(key));
    watch.extendedKey = false;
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
  watch.idleCount = kIdleLimit;
  char key = 0;
  bool arrived = false;
  for (;;) {
    watch.waiting = true;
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
  watch.waiting = false;
  CheckTime();
  return key;
}

void TakeExtendedKey(uint8_t scan) {
  const uint16_t code = static_cast<uint16_t>(scan << 8);
  const SysopKey* key = FindSysopKey(code);
  if (key == nullptr) return;  // every other extended key is dropped
  if (key->action == SysopAction::kMoreTime || key->action == SysopAction::kLessTime) {
    ChangeTimeLeft(key->action);
    return;
  }
  if (!key->anyMoment) {
    statusSlot.sysopKey(*key, code);
    return;
  }
  // Through the buffer only where no hot keys were taken (tests' keyboards).
  watch.pending = key->action;
  CheckSysopCommands();
}

void SetSysopCommandHandler(void (*handler)(SysopAction action)) { commandHandler = handler; }

bool TakeSysopHotKey(uint16_t code) {
  const SysopKey* key = FindSysopKey(code);
  if (key == nullptr || !key->anyMoment) return false;
  watch.pending = key->action;
  return true;
}

void CheckSysopCommands() {
  if (watch.pending == SysopAction::kNone || commandHandler == nullptr) return;
  if (watch.pending == SysopAction::kChat && watch.chatActive) return;
  const SysopAction action = watch.pending;
  watch.pending = SysopAction::kNone;
  commandHandler(action);
  // The wait the command came in starts its count again.
  watch.idleCount = kIdleLimit;
}

void LookForSysopCommands() {
  platform::SystemClock().WaitForInput(0);
  CheckSysopCommands();
}

bool TakeChatEnd() {
  if (watch.pending != SysopAction::kChat) return false;
  watch.pending = SysopAction::kNone;
  return true;
}

bool ExtendedKey() { return watch.extendedKey; }

SysopAction PendingSysopCommand() { return watch.pending; }

void SetChatActive(bool active) { watch.chatActive = active; }

void ResetWatch() {
  watch = WatchState{};
}

}  // namespace kit
