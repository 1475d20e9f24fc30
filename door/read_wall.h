// SPDX-License-Identifier: Apache-2.0
// The reading screen: the wall's entries one at a time, all of them or
// those a search finds, and erasing for callers with enough security.
#pragma once

namespace door {

void ReadWall();

}  // namespace door
