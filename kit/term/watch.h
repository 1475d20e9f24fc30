// SPDX-License-Identifier: Apache-2.0
// The input watch: the caller's time limit, inactivity while a key is
// awaited, the carrier, and the sysop's keys, all seen from CheckTime,
// which every output operation and every pass of every key wait calls.
#pragma once
#include <cstdint>

#include "kit/base/sysop_keys.h"

namespace kit {

struct WatchState {
  uint8_t idleLimit = 5;  // minutes of silence allowed in a key wait
  uint8_t idleCount = 5;
  bool waiting = false;      // a key wait is in progress; only then does silence count
  bool extendedKey = false;  // the last local key read was an extended key
  // Both start at 0, so the first CheckTime of a run already charges a minute.
  uint16_t lastMinute = 0;
  uint16_t lastSlot = 0;  // the five-second slot the status line was last redrawn in
  bool chatActive = false;  // a chat runs: neither the time limit nor the inactivity counts
  // A key that acts at any moment (Alt-C, Alt-H), pressed and not yet acted on.
  SysopAction pending = SysopAction::kNone;
};
extern WatchState Watch;

// Where the status line meets the watch, which knows nothing of it: the
// status line registers how it is redrawn (each five seconds and each
// minute, drawing only while it is on) and what the sysop's keys that a key
// wait reads do (`code` is the key of the row's run that was pressed).
// Until it does, the watch draws nothing and drops those keys.
struct StatusSlot {
  void (*redraw)();
  void (*sysopKey)(const SysopKey& key, uint16_t code);
};
void RegisterStatusSlot(const StatusSlot& slot);

void CheckTime();
void TickMinute();
// One key from either side; sysop keys are acted on and never returned.
char GetKey();
// One key from either side; extended local keys come back as their scan
// code with Watch.extendedKey set.
char GetEitherKey();
// An extended local key as GetKey takes it: a sysop key acted on, any
// other dropped.
void TakeExtendedKey(uint8_t scan);

// What the sysop's keys that act at any moment do; the kit's start-up
// fills it, so that the watch holds none of it.
void SetSysopCommandHandler(void (*handler)(SysopAction action));
// For platform::SetHotKeys: takes the keys that act at any moment as they
// are pressed.
bool TakeSysopHotKey(uint16_t code);
// Acts on a command pressed since the last look (CheckTime does, and the
// display of a screen file between its lines); an Alt-C while a chat runs
// is left to the chat.
void CheckSysopCommands();
// The same after a look at the keyboard that does not wait, for output
// that runs on without a wait for keys (a screen file to a fast line).
void LookForSysopCommands();
// True, once, when Alt-C was pressed again: the chat's end.
bool TakeChatEnd();

// The start values of the watch.
void ResetWatch();

}  // namespace kit
