// SPDX-License-Identifier: Apache-2.0
// The ANSI sequence of a PC colour, as the door sends it to its callers and
// the sysop's tools write it into screens for a BBS.
#pragma once
#include <string>

#include "platform/screen/colour.h"

namespace platform {

// Bright foregrounds (8-15) as bold, blinking as blinking.
std::string AnsiColorCode(Colour colour);

}  // namespace platform
