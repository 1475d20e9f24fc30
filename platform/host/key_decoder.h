// SPDX-License-Identifier: Apache-2.0
// Turns the bytes a terminal sends for its keys (xterm and Linux console
// sequences, UTF-8) into BIOS key codes of the US layout. A pure state
// machine: the host terminal feeds it bytes and tells it when a lone ESC
// has waited long enough to be the Esc key.
#pragma once
#include <cstdint>

#include "platform/text/cp437.h"

namespace platform {

class KeyDecoder {
 public:
  // The most keys one byte (or a timeout) can complete.
  static constexpr int kMaxKeys = 3;

  // Feeds one byte; returns how many keys it completed into `keys`.
  int Feed(uint8_t byte, uint16_t* keys);
  // The rest of a begun sequence did not come: what was begun becomes
  // keys (a lone ESC the Esc key) or is dropped.
  int Timeout(uint16_t* keys);
  // An escape sequence is begun and not finished.
  bool Pending() const { return state_ != State::kGround; }

 private:
  enum class State { kGround, kEscape, kCsi, kSs3, kLinuxFunction };
  static constexpr int kMaxParams = 4;

  int Ground(uint8_t byte, uint16_t* keys);
  int Escape(uint8_t byte, uint16_t* keys);
  int Csi(uint8_t byte, uint16_t* keys);
  int Ss3(uint8_t byte, uint16_t* keys);
  int Finish(uint16_t key, uint16_t* keys);
  int Abandon(uint8_t byte, uint16_t* keys);

  State state_ = State::kGround;
  Utf8Decoder utf8_;
  int params_[kMaxParams] = {};
  int paramCount_ = 0;
  bool begun_ = false;     // a byte came after ESC [ or ESC O
  bool oddCsi_ = false;    // private marker or intermediate: no key of ours
  bool afterCr_ = false;   // an LF right after CR is the same Enter
};

}  // namespace platform
