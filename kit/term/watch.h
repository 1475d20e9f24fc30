// The input watch: the caller's time limit, inactivity while a key is
// awaited, the carrier, and the sysop's keys, all seen from CheckTime,
// which every output operation and every pass of every key wait calls.
#pragma once
#include <cstdint>

struct WatchState {
  uint8_t idleLimit = 5;  // minutes of silence allowed in a key wait
  uint8_t idleCount = 5;
  bool waiting = false;      // a key wait is in progress; only then does silence count
  bool extendedKey = false;  // the last local key read was an extended key
  // Both start at 0, so the first CheckTime of a run already charges a minute.
  uint16_t lastMinute = 0;
  uint16_t lastSlot = 0;  // the five-second slot the status line was last redrawn in
};
extern WatchState Watch;

// Where the status line meets the watch, which knows nothing of it: the
// status line registers how it is redrawn (each five seconds and each
// minute, drawing only while it is on) and what the sysop's extended keys
// do. Until it does, the watch draws nothing and drops those keys.
struct StatusSlot {
  void (*redraw)();
  void (*sysopKey)(uint8_t scan);
};
void RegisterStatusSlot(const StatusSlot& slot);

void CheckTime();
void TickMinute();
// One key from either side; sysop keys are acted on and never returned.
char GetKey();
// One key from either side; extended local keys come back as their scan
// code with Watch.extendedKey set.
char GetEitherKey();

// The start values of the watch.
void ResetWatch();
