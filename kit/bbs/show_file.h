// Shows a text screen the sysop prepared, ".ANS" for ANSI callers or ".ASC",
// with its embedded control codes and optional paging.
#pragma once
#include <cstdint>
#include <string_view>

void ShowFile(uint8_t textColour, uint8_t pauseMode, uint8_t promptColour, std::string_view fileName,
              std::string_view directory);
