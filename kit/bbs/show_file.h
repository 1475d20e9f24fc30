// SPDX-License-Identifier: Apache-2.0
// Shows a text screen the sysop prepared, ".ANS" for ANSI callers or ".ASC",
// with its embedded control codes and optional paging. A missing screen is
// a message and the door goes on; one that is no regular file (a FIFO, a
// device, a directory) is run-time error 5, "not a regular file".
#pragma once
#include <cstdint>
#include <string_view>

namespace kit {

void ShowFile(uint8_t textColour, uint8_t pauseMode, uint8_t promptColour, std::string_view fileName,
              std::string_view directory);

}  // namespace kit
