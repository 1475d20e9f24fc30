// SPDX-License-Identifier: Apache-2.0
#include "ftn/ftn_id_set.h"

namespace ftn {

bool IdSet::Contains(uint64_t id) const {
  if (slots_.empty()) return false;
  id = Stored(id);
  for (size_t i = Slot(id);; i = (i + 1) & (slots_.size() - 1)) {
    if (slots_[i] == id) return true;
    if (slots_[i] == 0) return false;
  }
}

bool IdSet::Insert(uint64_t id) {
  // At most half full, so that a probe ends soon.
  if ((size_ + 1) * 2 > slots_.size()) Grow(slots_.empty() ? 64 : slots_.size() * 2);
  id = Stored(id);
  size_t i = Slot(id);
  for (; slots_[i] != 0; i = (i + 1) & (slots_.size() - 1))
    if (slots_[i] == id) return false;
  slots_[i] = id;
  ++size_;
  return true;
}

void IdSet::Erase(uint64_t id) {
  if (slots_.empty()) return;
  id = Stored(id);
  const size_t mask = slots_.size() - 1;
  size_t i = Slot(id);
  while (slots_[i] != id) {
    if (slots_[i] == 0) return;
    i = (i + 1) & mask;
  }
  // The ones after it in its run move back where a probe will find them.
  for (size_t j = (i + 1) & mask; slots_[j] != 0; j = (j + 1) & mask) {
    const size_t home = Slot(slots_[j]);
    if (((j - home) & mask) >= ((j - i) & mask)) {
      slots_[i] = slots_[j];
      i = j;
    }
  }
  slots_[i] = 0;
  --size_;
}

void IdSet::Fit() {
  size_t slots = 64;
  while ((size_ + 1) * 2 > slots) slots *= 2;
  if (slots < slots_.size()) Grow(slots);
}

void IdSet::Grow(size_t slots) {
  std::vector<uint64_t> old = std::move(slots_);
  slots_.assign(slots, 0);
  size_ = 0;
  for (uint64_t id : old)
    if (id != 0) Insert(id);
}

}  // namespace ftn
