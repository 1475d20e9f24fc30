// SPDX-License-Identifier: Apache-2.0
#include "platform/host/console_link.h"

#include <cstring>

#include "platform/text/cp437.h"

namespace platform::link {
namespace {

void PutCursor(const TextScreen& screen, uint8_t* out) {
  out[0] = static_cast<uint8_t>(screen.cursorCol);
  out[1] = static_cast<uint8_t>(screen.cursorRow);
  out[2] = screen.cursorStart;
  out[3] = screen.cursorEnd;
  out[4] = screen.videoMode;
}

}  // namespace

size_t ScreenMessage(const TextScreen& screen, const TextScreen* shown, uint8_t* out) {
  uint8_t* p = out;
  *p++ = kScreen;
  PutCursor(screen, p);
  bool changed = shown == nullptr;
  if (shown != nullptr) {
    uint8_t before[kCursorBytes];
    PutCursor(*shown, before);
    changed = std::memcmp(p, before, kCursorBytes) != 0;
  }
  p += kCursorBytes;
  for (int r = 1; r <= kScreenRows; ++r) {
    int first = 1;
    int last = kScreenCols;
    if (shown != nullptr) {
      while (first <= kScreenCols && screen.At(first, r) == shown->At(first, r)) ++first;
      if (first > kScreenCols) continue;
      while (screen.At(last, r) == shown->At(last, r)) --last;
    }
    *p++ = static_cast<uint8_t>(r);
    *p++ = static_cast<uint8_t>(first);
    *p++ = static_cast<uint8_t>(last - first + 1);
    for (int c = first; c <= last; ++c) {
      *p++ = screen.At(c, r).ch;
      *p++ = screen.At(c, r).attr;
    }
    changed = true;
  }
  return changed ? static_cast<size_t>(p - out) : 0;
}

bool ApplyScreenMessage(const uint8_t* message, size_t size, TextScreen& screen) {
  if (size < 1 + kCursorBytes || message[0] != kScreen) return false;
  const uint8_t* cursor = message + 1;
  if (cursor[0] < 1 || cursor[0] > kScreenCols || cursor[1] < 1 || cursor[1] > kScreenRows) return false;
  // Every run is checked before any is drawn.
  size_t at = 1 + kCursorBytes;
  while (at < size) {
    if (size - at < 3) return false;
    const int row = message[at];
    const int col = message[at + 1];
    const int count = message[at + 2];
    if (row < 1 || row > kScreenRows || col < 1 || count < 1 || col + count - 1 > kScreenCols) return false;
    if (size - at - 3 < static_cast<size_t>(2 * count)) return false;
    at += 3 + 2 * static_cast<size_t>(count);
  }
  at = 1 + kCursorBytes;
  while (at < size) {
    const int row = message[at];
    const int col = message[at + 1];
    const int count = message[at + 2];
    at += 3;
    for (int i = 0; i < count; ++i, at += 2) screen.At(col + i, row) = Cell{message[at], message[at + 1]};
  }
  screen.cursorCol = cursor[0];
  screen.cursorRow = cursor[1];
  screen.cursorStart = cursor[2];
  screen.cursorEnd = cursor[3];
  screen.videoMode = cursor[4];
  return true;
}

size_t HelloMessage(std::string_view caller, int minutesLeft, uint8_t* out) {
  uint8_t* p = out;
  *p++ = kHello;
  *p++ = kVersion;
  if (caller.size() > 64) caller = caller.substr(0, 64);
  for (char ch : caller) p += Cp437ToUtf8(static_cast<uint8_t>(ch), reinterpret_cast<char*>(p));
  *p++ = '\t';
  if (minutesLeft < 0) minutesLeft = 0;
  if (minutesLeft > 99999) minutesLeft = 99999;
  char digits[8];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + minutesLeft % 10);
    minutesLeft /= 10;
  } while (minutesLeft > 0);
  while (n > 0) *p++ = static_cast<uint8_t>(digits[--n]);
  return static_cast<size_t>(p - out);
}

bool ReadHello(const uint8_t* message, size_t size, Hello& hello) {
  if (size < 3 || message[0] != kHello) return false;
  std::string_view rest(reinterpret_cast<const char*>(message + 2), size - 2);
  size_t tab = rest.rfind('\t');
  if (tab == std::string_view::npos || tab + 1 == rest.size() || rest.size() - tab > 6) return false;
  int minutes = 0;
  for (char ch : rest.substr(tab + 1)) {
    if (ch < '0' || ch > '9') return false;
    minutes = minutes * 10 + (ch - '0');
  }
  hello.version = message[1];
  hello.caller = std::string(rest.substr(0, tab));
  hello.minutesLeft = minutes;
  return true;
}

size_t NoticeMessage(std::string_view text, uint8_t* out) {
  if (text.size() > kMaxNotice) text = text.substr(0, kMaxNotice);
  out[0] = kNotice;
  for (size_t i = 0; i < text.size(); ++i) out[1 + i] = static_cast<uint8_t>(text[i]);
  return 1 + text.size();
}

bool ReadNotice(const uint8_t* message, size_t size, std::string_view& text) {
  if (size < 1 || message[0] != kNotice) return false;
  if (size > 1 + kMaxNotice) size = 1 + kMaxNotice;
  text = std::string_view(reinterpret_cast<const char*>(message + 1), size - 1);
  return true;
}

size_t KeysMessage(const uint16_t* keys, int count, uint8_t* out) {
  if (count > kMaxKeysInMessage) count = kMaxKeysInMessage;
  uint8_t* p = out;
  *p++ = kKeys;
  for (int i = 0; i < count; ++i) {
    *p++ = static_cast<uint8_t>(keys[i] & 0xFF);
    *p++ = static_cast<uint8_t>(keys[i] >> 8);
  }
  return static_cast<size_t>(p - out);
}

int ReadKeys(const uint8_t* message, size_t size, uint16_t* keys) {
  if (size < 1 || message[0] != kKeys || (size - 1) % 2 != 0) return 0;
  int count = static_cast<int>((size - 1) / 2);
  if (count > kMaxKeysInMessage) count = kMaxKeysInMessage;
  for (int i = 0; i < count; ++i)
    keys[i] = static_cast<uint16_t>(message[1 + 2 * i] | (message[2 + 2 * i] << 8));
  return count;
}

}  // namespace platform::link
