// SPDX-License-Identifier: Apache-2.0
#include "platform/screen/text_screen.h"

namespace platform {

TextScreen& Screen() {
  static TextScreen screen;
  return screen;
}

void ResetScreen() { Screen() = TextScreen{}; }

void RowText(int row, char* out81) {
  const TextScreen& s = Screen();
  for (int c = 1; c <= kScreenCols; ++c) out81[c - 1] = static_cast<char>(s.At(c, row).ch);
  out81[kScreenCols] = '\0';
}

}  // namespace platform
