// SPDX-License-Identifier: Apache-2.0
// The sysop's status line on local lines 24 and 25, drawn straight into
// the text screen and never sent to the caller.
#pragma once
#include <cstdint>

#include "platform/text/pstring.h"

namespace kit {

struct StatusLineState {
  uint8_t page = 1;  // 1-10; 10 is off
  // Indexed by page, 1-10 (element 0 is not used).
  platform::PString<78> top[11];
  platform::PString<78> bottom[11];
  // While not empty, shown on line 24 in place of the page's top line: what
  // the sysop is asked to see now ("Chat", a caller's page).
  platform::PString<78> note;
};
// The status pages of the visit. Written by this unit (pages 1 and 2 from
// CallerInfo, page 3 at each redraw, the page shown), the door (page 4, its
// title and credit) and whatever asks the sysop to look (the note: the
// chat, the caller's page).
extern StatusLineState StatusLine;

void ShowStatus();
// Pages 1-9 shown, page 10 turns the status line off and blanks its lines.
void SetStatusPage(uint8_t page);
// Pages 1 and 2 from CallerInfo.
void SetStatusInfo();

// Also registers the status line in the watch's slot.
void ResetStatus();

}  // namespace kit
