// SPDX-License-Identifier: Apache-2.0
// The input watch: the caller's time limit, inactivity while a key is
// awaited, the carrier, and the sysop's keys, all seen from CheckTime,
// which every output operation and every pass of every key wait calls.
#pragma once
#include <cstdint>

#include "kit/base/sysop_keys.h"

namespace kit {

// Minutes of silence allowed in a key wait; never changed.
constexpr uint8_t kIdleLimit = 5;

// Where the status line meets the watch, which knows nothing of it: the
// status line registers how it is redrawn (each five seconds and each
// minute, drawing only while it is on) and what its keys (the pages,
// Snoop) do when a key wait reads them (`code` is the key of the row's run
// that was pressed).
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
// code with ExtendedKey set.
char GetEitherKey();
// The last local key read was an extended key (a function, cursor or Alt
// key).
bool ExtendedKey();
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
// The key that acts at any moment pressed and not yet acted on; kNone
// when there is none.
SysopAction PendingSysopCommand();
// While a chat runs, neither the time limit nor the inactivity counts.
void SetChatActive(bool active);

// The start values of the watch.
void ResetWatch();

}  // namespace kit
