// SPDX-License-Identifier: Apache-2.0
// The sysop's chat with the caller (Alt-C): a screen of its own on both
// sides, each one's typing in a colour of its own, until Alt-C again or the
// sysop's Esc; then the caller's screen is put back as the local screen's
// body held it, and what the door was doing goes on.
#pragma once

namespace kit {

void RunChat();

}  // namespace kit
