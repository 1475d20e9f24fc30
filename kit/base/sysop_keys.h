// SPDX-License-Identifier: Apache-2.0
// The sysop's keys on the local keyboard (and on a monitor's), one row
// each: the key, what it does and the words the help says of it. The watch,
// the status line, the sysop's commands and scrawl-monitor's help read this
// table, so a new key is a row here and its action's behaviour.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace kit {

// What a key does; kNone is no key's.
enum class SysopAction : uint8_t {
  kNone,
  kChat,        // the chat, at any moment
  kHangUp,      // the visit ended as by a lost carrier, at any moment
  kMoreTime,    // a minute more for the caller
  kLessTime,    // a minute less, never below one
  kStatusPage,  // the status page of the key's place in its run; the tenth turns the line off
  kSnoop,       // the caller's output shown locally or not
};

struct SysopKey {
  uint16_t first;  // the platform::key code
  uint16_t last;   // the last code of a run of keys (F1-F10), else first
  SysopAction action;
  // Acted on the moment it is pressed, whatever the door is doing (a
  // keyboard interrupt's hot key); otherwise when a key wait reads it.
  bool anyMoment;
  std::string_view name;   // as the guide names it: "Alt-C", "F1-F10"
  std::string_view brief;  // after the name on the monitor's one-line help
  std::string_view help;   // its line in scrawl-monitor --help
};

std::span<const SysopKey> SysopKeys();
// The row of an extended key's code (no character in its low byte); null
// for a key that is no sysop key.
const SysopKey* FindSysopKey(uint16_t code);
// Where `code` stands in its row's run, from 0 (F1) on.
int PlaceInRun(const SysopKey& key, uint16_t code);

}  // namespace kit
