// SPDX-License-Identifier: Apache-2.0
#include "kit/base/sysop_keys.h"

#include "platform/keyboard/keyboard.h"

namespace kit {

namespace {

namespace key = platform::key;

// In the order the monitor's help gives them; rows in a row with the same
// brief words share them there ("Up/Down time").
constexpr SysopKey kSysopKeys[] = {
    {key::kAltC, key::kAltC, SysopAction::kChat, true, "Alt-C", "chat",
     "chat with the caller at any moment; Alt-C again or Esc ends it"},
    {key::kAltH, key::kAltH, SysopAction::kHangUp, true, "Alt-H", "hang up",
     "hang up: the caller is told, the door ends as after a lost carrier"},
    {key::kUp, key::kUp, SysopAction::kMoreTime, false, "Up", "time", "a minute more for the caller"},
    {key::kDown, key::kDown, SysopAction::kLessTime, false, "Down", "time",
     "a minute less for the caller, never below one"},
    {key::kF1, key::kF10, SysopAction::kStatusPage, false, "F1-F10", "page",
     "status page 1 to 9; F10 turns the status line off"},
    {key::kAltD, key::kAltD, SysopAction::kSnoop, false, "Alt-D", "snoop",
     "Snoop: the caller's output shown on the door's screen or not"},
};

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run.
std::span<const SysopKey> SysopKeys() { return kSysopKeys; }

const SysopKey* FindSysopKey(uint16_t code) {
  // The range test below would also take in codes between two keys of a run, such as F1's code
  // with a character in its low byte; those are turned away here.
  if ((code & 0xFF) != 0) return nullptr;
  // A single key has first equal to last, so for it the range test is plain equality.
  for (const SysopKey& row : kSysopKeys)
    if (code >= row.first && code <= row.last) return &row;
  return nullptr;
}

// Neighbouring keys of a run lie 0x100 apart: the third is 0x200 past first, which gives 2. The
// code must lie in this row, as after FindSysopKey; nothing here checks it.
int PlaceInRun(const SysopKey& key, uint16_t code) { return (code - key.first) >> 8; }

}  // namespace kit
