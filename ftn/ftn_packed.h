// SPDX-License-Identifier: Apache-2.0
// Long lists of numbers in the state file, kept small and still text: each
// number in characters of the base64 alphabet, five bits a character and
// a sixth saying whether more follow, so that a sorted list written as the
// gaps between its numbers takes three or four characters a number.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ftn {

// Sorted, distinct numbers as their gaps.
std::string PackSorted(const std::vector<uint32_t>& sorted);
// False for a character outside the alphabet or a number past 32 bits;
// what was read before it stays in `out`.
bool UnpackSorted(std::string_view text, std::vector<uint32_t>& out);

// 64-bit numbers in their order, each as it is; PutWide adds one.
std::string PackWide(const std::vector<uint64_t>& numbers);
void PutWide(uint64_t n, std::string& out);
bool UnpackWide(std::string_view text, std::vector<uint64_t>& out);

}  // namespace ftn
