// SPDX-License-Identifier: Apache-2.0
// The caller's page of the sysop from the main menu (P, which the menu
// does not show): bells at the console, a notice to the status line and
// to every attached monitor, and a few seconds for the sysop to answer
// with a chat. At most once a minute.
#pragma once

namespace door {

// Whether P pages now: not within a minute of the last page.
bool PageAllowed();
void PageSysop();

}  // namespace door
