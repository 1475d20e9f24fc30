// SPDX-License-Identifier: Apache-2.0
// The kit's small text routines.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

// The characters a text holds.
constexpr size_t kTextCapacity = 255;

// Each word capitalised: the first character and every one after a blank or
// a hyphen raised, every other capital A-Z lowered.
std::string ProperName(std::string_view text);
// `count` copies of `ch`, none below 1, at most 255.
std::string RepeatChar(int16_t count, char ch);
// The current time as hh:mm:ss.
std::string TimeText();
// The current date as mm-dd-yy.
std::string DateText();
// Cut to the 255 characters a text holds.
std::string_view Cut255(std::string_view text);

}  // namespace kit
