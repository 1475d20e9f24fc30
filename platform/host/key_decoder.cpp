// SPDX-License-Identifier: Apache-2.0
#include "platform/host/key_decoder.h"

#include "platform/keyboard/keyboard.h"

namespace platform {
namespace {

constexpr uint16_t kCtrlAt = 0x0300;  // Ctrl-2, the BIOS's NUL key
constexpr uint16_t kShiftTab = 0x0F00;
constexpr uint16_t kAltO = 0x1800;
constexpr uint16_t kAltBracket = 0x1A00;

// Terminals send Alt+key as ESC then the key; the BIOS gives the key's scan
// code with character 0, and for the top row (1 to =) the codes 78h-83h.
uint16_t AltKey(uint8_t ch) {
  if (ch == ' ') return 0;
  uint8_t scan = static_cast<uint8_t>(KeyCodeOf(ch) >> 8);
  if (scan == 0) return 0;
  if (scan >= 0x02 && scan <= 0x0D) scan = static_cast<uint8_t>(scan + 0x76);
  return static_cast<uint16_t>(scan << 8);
}

// ESC [ n ~, as xterm and the Linux console number their editing and
// function keys.
uint16_t TildeKey(int n) {
  switch (n) {
    case 1: case 7: return key::kHome;
    case 2: return key::kIns;
    case 3: return key::kDel;
    case 4: case 8: return key::kEnd;
    case 5: return key::kPgUp;
    case 6: return key::kPgDn;
    case 11: case 12: case 13: case 14: case 15:
      return static_cast<uint16_t>(key::kF1 + ((n - 11) << 8));
    case 17: case 18: case 19: case 20: case 21:
      return static_cast<uint16_t>(key::kF1 + ((n - 12) << 8));
    case 23: return key::kF11;
    case 24: return key::kF12;
    default: return 0;
  }
}

// The final letter shared by ESC [ and ESC O forms.
uint16_t LetterKey(uint8_t final) {
  switch (final) {
    case 'A': return key::kUp;
    case 'B': return key::kDown;
    case 'C': return key::kRight;
    case 'D': return key::kLeft;
    case 'H': return key::kHome;
    case 'F': return key::kEnd;
    case 'P': case 'Q': case 'R': case 'S':
      return static_cast<uint16_t>(key::kF1 + ((final - 'P') << 8));
    default: return 0;
  }
}

// The PC's own code for a function or cursor key held with Shift, Ctrl or
// Alt; `modifier` is the terminal's parameter, 1 plus Shift 1, Alt 2, Ctrl 4
// and Meta 8. Alt wins over Ctrl and Ctrl over Shift, as in the BIOS's
// tables; a cursor key with Shift alone is the plain key there too.
uint16_t ModifiedKey(uint16_t plain, int modifier) {
  if (plain == 0 || modifier < 2 || modifier > 16) return plain;
  const int held = modifier - 1;
  const bool alt = (held & (2 | 8)) != 0;
  const bool ctrl = (held & 4) != 0;
  const bool shift = (held & 1) != 0;
  const uint8_t scan = static_cast<uint8_t>(plain >> 8);
  auto code = [](int s) { return static_cast<uint16_t>(s << 8); };
  if (plain >= key::kF1 && plain <= key::kF10) {
    const int n = scan - (key::kF1 >> 8);
    return code(alt ? 0x68 + n : ctrl ? 0x5E + n : shift ? 0x54 + n : scan);
  }
  if (plain == key::kF11 || plain == key::kF12) {
    const int n = plain == key::kF12 ? 1 : 0;
    return code(alt ? 0x8B + n : ctrl ? 0x89 + n : shift ? 0x87 + n : scan);
  }
  struct Editing {
    uint16_t plain;
    uint8_t ctrl;
    uint8_t alt;
  };
  static constexpr Editing kEditing[] = {
      {key::kLeft, 0x73, 0x9B}, {key::kRight, 0x74, 0x9D}, {key::kEnd, 0x75, 0x9F}, {key::kPgDn, 0x76, 0xA1},
      {key::kHome, 0x77, 0x97}, {key::kPgUp, 0x84, 0x99},  {key::kUp, 0x8D, 0x98},  {key::kDown, 0x91, 0xA0},
      {key::kIns, 0x92, 0xA2},  {key::kDel, 0x93, 0xA3},
  };
  for (const Editing& e : kEditing)
    if (e.plain == plain) return alt ? code(e.alt) : ctrl ? code(e.ctrl) : plain;
  return plain;
}

// A character as the BIOS gives it: ASCII with its US scan code, the rest
// of code page 437 (typed as UTF-8) with scan code 0, as Alt+keypad does.
uint16_t CharKey(char32_t c) {
  if (c < 0x80) return KeyCodeOf(static_cast<uint8_t>(c));
  int byte = UnicodeToCp437(c);
  if (byte < 0) return KeyCodeOf('?');
  return static_cast<uint16_t>(byte);
}

}  // namespace

int KeyDecoder::Feed(uint8_t byte, uint16_t* keys) {
  switch (state_) {
    case State::kGround: return Ground(byte, keys);
    case State::kEscape: return Escape(byte, keys);
    case State::kCsi: return Csi(byte, keys);
    case State::kSs3: return Ss3(byte, keys);
    case State::kLinuxFunction:
      if (byte < 0x20) return Abandon(byte, keys);
      return Finish(byte >= 'A' && byte <= 'E' ? static_cast<uint16_t>(key::kF1 + ((byte - 'A') << 8)) : 0,
                    keys);
  }
  return 0;
}

int KeyDecoder::Timeout(uint16_t* keys) {
  uint16_t key = 0;
  if (state_ == State::kEscape) key = key::kEsc;
  // ESC [ and ESC O with nothing after are also what Alt-[ and Alt-O send.
  if (state_ == State::kCsi && !begun_) key = kAltBracket;
  if (state_ == State::kSs3 && !begun_) key = kAltO;
  return Finish(key, keys);
}

int KeyDecoder::Ground(uint8_t byte, uint16_t* keys) {
  bool lfAfterCr = byte == 10 && afterCr_;
  afterCr_ = byte == 13;
  if (lfAfterCr) return 0;

  char32_t c = byte;
  if (utf8_.Pending() || byte >= 0x80) {
    if (!utf8_.Feed(byte, c)) return 0;
    if (c >= 0x80) return Finish(CharKey(c), keys);
  }
  switch (c) {
    case 27:
      state_ = State::kEscape;
      return 0;
    case 127: return Finish(key::kBackspace, keys);
    case 8: return Finish(key::kCtrlH, keys);
    case 10: return Finish(key::kEnter, keys);
    case 0: return Finish(kCtrlAt, keys);
    default: return Finish(CharKey(c), keys);
  }
}

int KeyDecoder::Escape(uint8_t byte, uint16_t* keys) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::kCsi : State::kSs3;
    for (int& p : params_) p = 0;
    paramCount_ = 0;
    begun_ = false;
    oddCsi_ = false;
    return 0;
  }
  if (byte == 27) {
    keys[0] = key::kEsc;
    return 1;  // and the second ESC waits in its turn
  }
  if (byte >= 0x20 && byte < 0x7F) {
    if (uint16_t alt = AltKey(byte)) return Finish(alt, keys);
  }
  // Esc pressed and then a key too quickly to tell apart: both count.
  keys[0] = key::kEsc;
  state_ = State::kGround;
  return 1 + Ground(byte, keys + 1);
}

int KeyDecoder::Csi(uint8_t byte, uint16_t* keys) {
  if (!begun_ && byte == '[') {
    state_ = State::kLinuxFunction;
    return 0;
  }
  begun_ = true;
  if (byte >= '0' && byte <= '9') {
    if (paramCount_ < kMaxParams && params_[paramCount_] < 1000)
      params_[paramCount_] = params_[paramCount_] * 10 + (byte - '0');
    return 0;
  }
  if (byte == ';' || byte == ':') {
    ++paramCount_;
    return 0;
  }
  if ((byte >= 0x3C && byte <= 0x3F) || (byte >= 0x20 && byte <= 0x2F)) {
    oddCsi_ = true;
    return 0;
  }
  if (byte < 0x20 || byte > 0x7E) return Abandon(byte, keys);
  if (oddCsi_) return Finish(0, keys);
  // The modifier is the second parameter: ESC [1;5A is Ctrl-Up, ESC [15;2~ Shift-F5.
  const int modifier = paramCount_ >= 1 ? params_[1] : 0;
  if (byte == '~') return Finish(ModifiedKey(TildeKey(params_[0]), modifier), keys);
  if (byte == 'Z') return Finish(kShiftTab, keys);
  return Finish(ModifiedKey(LetterKey(byte), modifier), keys);
}

int KeyDecoder::Ss3(uint8_t byte, uint16_t* keys) {
  begun_ = true;
  // Older terminals put the modifier here: ESC O 2 P is Shift-F1.
  if (byte >= '0' && byte <= '9') {
    if (params_[0] < 1000) params_[0] = params_[0] * 10 + (byte - '0');
    return 0;
  }
  if (byte == ';') {
    params_[0] = 0;
    return 0;
  }
  if (byte < 0x20 || byte > 0x7E) return Abandon(byte, keys);
  if (byte == 'M') return Finish(key::kEnter, keys);  // keypad Enter
  // The keypad in application mode, left on by an earlier program: ESC O j
  // to ESC O y are * + , - . / and the digits.
  if (byte >= 'j' && byte <= 'y') return Finish(CharKey(byte - 0x40), keys);
  return Finish(ModifiedKey(LetterKey(byte), params_[0]), keys);
}

int KeyDecoder::Finish(uint16_t key, uint16_t* keys) {
  state_ = State::kGround;
  if (key == 0) return 0;  // a sequence of no key of the PC's
  keys[0] = key;
  return 1;
}

// A control byte inside a sequence: the sequence is dropped and the byte
// counts on its own (an ESC begins anew).
int KeyDecoder::Abandon(uint8_t byte, uint16_t* keys) {
  state_ = State::kGround;
  return Ground(byte, keys);
}

}  // namespace platform
