// SPDX-License-Identifier: Apache-2.0
// Direct writes into the local text screen, past the console driver: the
// status lines and the scrolling that keeps the body off them. Nothing here
// reaches the caller.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/screen/colour.h"

namespace kit {

struct VideoState {
  uint16_t lastWinError = 0;  // 9 when a move found too little memory
  // The largest block of memory a move may take; tests make it short.
  size_t moveBlockMemory = SIZE_MAX;
};
extern VideoState Video;

void WriteAt(int col, int line, uint8_t attr, std::string_view text);
void MoveBlock(int left, int top, int right, int bottom, int destLeft, int destTop);
void ScrollArea(int left, int top, int right, int bottom);
// As `lines` ScrollArea calls one after the other leave the screen and
// Video.lastWinError, with one move.
void ScrollArea(int left, int top, int right, int bottom, int lines);
void FillArea(int left, int top, int right, int bottom, platform::Colour colour);
// A frame of blanks, corners and edges, around a filled inside.
void DrawBox(int left, int top, int right, int bottom, platform::Colour colour);

// The video variables' start values.
void ResetVideo();

}  // namespace kit
