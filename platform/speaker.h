// The PC speaker: a tone becomes one bell on the host terminal.
#pragma once

namespace platform {

void Sound(unsigned hertz, unsigned milliseconds);

// Tones sounded since the program started, for tests.
unsigned ToneCount();

}  // namespace platform
