// SPDX-License-Identifier: Apache-2.0
#include "ftn/ftn_packed.h"

namespace ftn {
namespace {

// Writes numbers as text of varying length, the low five bits first, and reads them back. Put and
// Take are the pair beneath all the public functions; PackSorted and UnpackSorted add the step
// from numbers to gaps. Nothing separates two numbers: a character with a value below 32 ends one.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned kMore = 32;  // the sixth bit: another character follows

int Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// 100 is 3 * 32 + 4: first 32 + 4 = 36, "k", then 3, "D". 0 is the single character "A".
void Put(uint64_t n, std::string& out) {
  while (n >= kMore) {
    out += kAlphabet[kMore | (n & 31)];
    n >>= 5;
  }
  out += kAlphabet[n];
}

// The next number of `text` from `at`; false at damage.
bool Take(std::string_view text, size_t& at, uint64_t& n) {
  n = 0;
  // The shift runs from 0 to 60, which is 13 characters, enough for 64 bits; a number that still
  // goes on after them is damage.
  for (unsigned shift = 0; at < text.size() && shift < 65; shift += 5) {
    int v = Value(text[at++]);
    if (v < 0) return false;
    n |= static_cast<uint64_t>(v & 31) << shift;
    if ((v & kMore) == 0) return true;
  }
  return false;
}

}  // namespace

std::string PackSorted(const std::vector<uint32_t>& sorted) {
  std::string out;
  out.reserve(sorted.size() * 4);
  uint32_t last = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    // 5, 6, 9 become 5, 0, 2: the numbers differ by at least 1, so that 1 is left out. Equal
    // neighbours would wrap round to a huge gap, so the input must be strictly ascending.
    Put(i == 0 ? sorted[i] : sorted[i] - last - 1, out);
    last = sorted[i];
  }
  return out;
}

bool UnpackSorted(std::string_view text, std::vector<uint32_t>& out) {
  uint64_t next = 0;
  for (size_t at = 0; at < text.size();) {
    uint64_t gap;
    if (!Take(text, at, gap) || next + gap > UINT32_MAX) return false;
    out.push_back(static_cast<uint32_t>(next + gap));
    // The smallest number that can follow, which puts back the 1 that PackSorted left out.
    next += gap + 1;
  }
  return true;
}

std::string PackWide(const std::vector<uint64_t>& numbers) {
  std::string out;
  out.reserve(numbers.size() * 13);
  for (uint64_t n : numbers) Put(n, out);
  return out;
}

void PutWide(uint64_t n, std::string& out) { Put(n, out); }

bool UnpackWide(std::string_view text, std::vector<uint64_t>& out) {
  for (size_t at = 0; at < text.size();) {
    uint64_t n;
    if (!Take(text, at, n)) return false;
    out.push_back(n);
  }
  return true;
}

}  // namespace ftn
