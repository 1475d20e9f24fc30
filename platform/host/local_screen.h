// SPDX-License-Identifier: Apache-2.0
// The local screen reaches the sysop two ways, the terminal the door runs
// on and the console socket scrawl-monitor attaches to; a door may hold
// both. Both are given back at the end and both ring the bell.
#pragma once

namespace platform {

// Called by each side when it starts; registering again is harmless.
void RegisterLocalScreenEnd();

}  // namespace platform
