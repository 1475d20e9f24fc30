// SPDX-License-Identifier: Apache-2.0
// What a paint leaves on a terminal, by an emulator that is not ours
// (libvterm), compared cell by cell with the text screen it should show.
#pragma once
#include <string>
#include <string_view>

#include "platform/screen/text_screen.h"

struct VTerm;
struct VTermScreen;

class ReferenceTerminal {
 public:
  ReferenceTerminal();
  ~ReferenceTerminal();
  ReferenceTerminal(const ReferenceTerminal&) = delete;
  ReferenceTerminal& operator=(const ReferenceTerminal&) = delete;

  void Feed(std::string_view bytes);
  // Empty when every cell shows the screen's glyph in its colours; else
  // the first cell that differs, described.
  std::string Differences(const platform::TextScreen& screen) const;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};
