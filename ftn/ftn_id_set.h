// SPDX-License-Identifier: Apache-2.0
// A set of 64-bit digests (MSGIDs, entries) in one flat table: open
// addressing with linear probing, so that a run over 100,000 messages
// looks each up in about one cache line and allocates only as it grows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ftn {

class IdSet {
 public:
  bool Contains(uint64_t id) const;
  // False when it was there already.
  bool Insert(uint64_t id);
  void Erase(uint64_t id);
  size_t Size() const { return size_; }
  // The table made as small as its digests allow, once many were erased.
  void Fit();

 private:
  // 0 marks a free slot, so the digest 0 is kept as 1.
  static uint64_t Stored(uint64_t id) { return id == 0 ? 1 : id; }
  size_t Slot(uint64_t id) const { return static_cast<size_t>((id * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1); }
  void Grow(size_t slots);
  std::vector<uint64_t> slots_;
  size_t size_ = 0;
};

}  // namespace ftn
