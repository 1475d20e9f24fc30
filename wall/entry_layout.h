// SPDX-License-Identifier: Apache-2.0
// How the reading screen draws one entry: its rows, its colours and the
// signature in column 54 (further left for a long author, so that it ends
// by column 79), the same for the door's callers and for the
// screens the sysop exports from the wall.
#pragma once
#include <cstdint>
#include <string_view>

#include "wall/wall_entry.h"

namespace wall {

// Where the drawing goes: the two-sided terminal in the door, a byte stream
// in the wall tool. Colours are background and foreground, never blinking.
class EntryPen {
 public:
  virtual void Text(uint8_t back, uint8_t fore, std::string_view text) = 0;
  // The text and a line end.
  virtual void Line(uint8_t back, uint8_t fore, std::string_view text) = 0;
  virtual void NewLine() = 0;
  // The filler before the signature, on the signature's row: a pen whose
  // rows may wrap can let it give way first.
  virtual void Filler(uint8_t back, uint8_t fore, std::string_view text) { Text(back, fore, text); }

 protected:
  ~EntryPen() = default;
};

// Red, behind every text of an entry, and the grey of its labels.
constexpr uint8_t kEntryBack = 4;
constexpr uint8_t kEntryFore = 7;
// The yellow of the number, the date and the author, the green of the text.
constexpr uint8_t kEntryHeadingFore = 14;
constexpr uint8_t kEntryTextFore = 10;

// The entry shown as number `number`, every stored text with its control
// characters made visible. `blocks` draws the filler before the signature
// as full blocks, for callers who see the background screen; else spaces.
void DrawEntry(EntryPen& pen, const WallEntry& entry, uint32_t number, bool blocks);
// How many rows DrawEntry takes for the entry.
int EntryRows(const WallEntry& entry);

}  // namespace wall
