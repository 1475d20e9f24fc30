// The ANSI sequence of a PC colour, as the door sends it to its callers and
// the sysop's tools write it into screens for a BBS.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Bright foregrounds (8-15) as bold; `blink` 1 as blinking.
std::string AnsiColorCode(uint8_t back, uint8_t fore, uint8_t blink);

}  // namespace platform
