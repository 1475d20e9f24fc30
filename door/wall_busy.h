// SPDX-License-Identifier: Apache-2.0
// The door's wait for the wall lock: watched as every wait for the caller
// is, with a word to the caller while another node keeps the wall busy.
#pragma once
#include "wall/wall_lock.h"

namespace door {

// A minute at the most; each second the time limit, the carrier and the
// signals are looked at, and after two seconds the caller is told to wait.
extern const wall::LockWatch kCallerLockWatch;

// When the wait gave up: the caller is told that nothing was changed and
// goes back to the menu with a key.
void TellWallBusy();

}  // namespace door
