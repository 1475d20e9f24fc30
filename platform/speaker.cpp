#include "platform/speaker.h"

#include "platform/host_terminal.h"

namespace platform {
namespace {
unsigned tones = 0;
}

void Sound(unsigned, unsigned) {
  ++tones;
  HostTerminalBell();
}

unsigned ToneCount() { return tones; }

}  // namespace platform
