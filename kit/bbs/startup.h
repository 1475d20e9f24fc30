// SPDX-License-Identifier: Apache-2.0
// The kit's start-up, run first by the door program: the platform, the
// environment's settings, every kit variable's start value. It sits above
// the rest of the BBS side, which never includes it.
#pragma once

namespace kit {

// Platform, environment, start values, banner; in that order.
void KitStartup();
// Every kit variable to its start value (also what tests begin from).
void SetKitStartValues();

}  // namespace kit
