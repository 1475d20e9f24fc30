// SPDX-License-Identifier: Apache-2.0
// The door's small utility unit, shared by its screens.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Today as month, day and two-digit year joined by `separator`, no leading
// zeros: 3/7/94.
std::string DateStamp(char separator);
