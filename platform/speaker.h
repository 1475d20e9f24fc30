// SPDX-License-Identifier: Apache-2.0
// The PC speaker: a tone becomes one bell on the host terminal.
#pragma once

namespace platform {

void Sound(unsigned hertz, unsigned milliseconds);

// Tones sounded since the program started, for tests.
unsigned ToneCount();

// Where a tone is heard: the host terminal registers its bell when it takes
// the terminal; without one a tone is only counted.
void SetBell(void (*bell)());

}  // namespace platform
