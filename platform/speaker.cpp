// SPDX-License-Identifier: Apache-2.0
#include "platform/speaker.h"

namespace platform {
namespace {
unsigned tones = 0;
void (*heard)() = nullptr;
}  // namespace

void Sound(unsigned, unsigned) {
  ++tones;
  if (heard) heard();
}

unsigned ToneCount() { return tones; }

void SetBell(void (*bell)()) { heard = bell; }

}  // namespace platform
