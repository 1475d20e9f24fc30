// SPDX-License-Identifier: Apache-2.0
// The bytes that put a caller's screen back as the local screen's body
// shows it, after something else (a chat) was drawn over it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/screen/text_screen.h"

namespace kit {

// The ANSI sequence of a PC attribute (foreground, background, blink).
std::string AttrColourCode(uint8_t attr);

// Rows 1 to `lastRow` of `screen`. For an ANSI caller: each row in its
// colours, then the cursor where it stood and `attrInForce` (the colour
// the caller's terminal was in). Without ANSI: a form feed and the rows'
// text down to the cursor, which ends where it stood on its row.
std::string RedrawBytes(const platform::TextScreen& screen, int lastRow, uint8_t attrInForce, bool ansi);

}  // namespace kit
