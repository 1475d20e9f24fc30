// SPDX-License-Identifier: Apache-2.0
// The writing screen: the caller types up to ten word-wrapped lines, keeps
// or drops them, signs them or not, and the entry goes onto the wall.
#pragma once
#include <cstdint>

namespace door {

// So that no caller can push everyone else off the wall (a burst of typed-
// ahead keys once wrote thousands): after this many the screen says so.
constexpr uint8_t kMostEntriesAVisit = 10;
// The entries this door run has put on the wall.
extern uint8_t EntriesWritten;

void WriteEntry();

}  // namespace door
