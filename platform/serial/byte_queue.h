// SPDX-License-Identifier: Apache-2.0
// A fixed-capacity first-in first-out queue of bytes, kept in one piece so
// that what waits can go to write(2) and what arrives can come from read(2)
// in one call.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {

template <size_t N>
class ByteQueue {
 public:
  size_t Size() const { return tail_ - head_; }
  bool Empty() const { return tail_ == head_; }
  size_t Free() const { return N - Size(); }
  const uint8_t* Data() const { return bytes_ + head_; }

  // False when the queue is full.
  bool Push(uint8_t byte) {
    if (tail_ == N) Compact();
    if (tail_ == N) return false;
    bytes_[tail_++] = byte;
    return true;
  }
  // Appends what fits of `count` bytes; how many that was.
  size_t Append(const uint8_t* data, size_t count) {
    if (tail_ + count > N) Compact();
    if (count > N - tail_) count = N - tail_;
    std::memcpy(bytes_ + tail_, data, count);
    tail_ += count;
    return count;
  }
  uint8_t Pop() {
    uint8_t b = bytes_[head_++];
    if (head_ == tail_) head_ = tail_ = 0;
    return b;
  }
  // Drops the first `count` bytes (those a write took).
  void Consume(size_t count) {
    head_ += count;
    if (head_ >= tail_) head_ = tail_ = 0;
  }
  void Clear() { head_ = tail_ = 0; }

 private:
  void Compact() {
    std::memmove(bytes_, bytes_ + head_, tail_ - head_);
    tail_ -= head_;
    head_ = 0;
  }

  uint8_t bytes_[N];
  size_t head_ = 0;
  size_t tail_ = 0;
};

}  // namespace platform
