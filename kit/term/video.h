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

void WriteAt(int col, int line, uint8_t attr, std::string_view text);
void MoveBlock(int left, int top, int right, int bottom, int destLeft, int destTop);
void ScrollArea(int left, int top, int right, int bottom);
// As `lines` ScrollArea calls one after the other leave the screen and
// LastWinError, with one move.
void ScrollArea(int left, int top, int right, int bottom, int lines);
void FillArea(int left, int top, int right, int bottom, platform::Colour colour);
// A frame of blanks, corners and edges, around a filled inside.
void DrawBox(int left, int top, int right, int bottom, platform::Colour colour);

// 9 when the last move or scroll found too little memory, else 0.
uint16_t LastWinError();

// The video variables' start values; a move may take at most
// `moveBlockMemory` bytes (tests make it short).
void ResetVideo(size_t moveBlockMemory = SIZE_MAX);

}  // namespace kit
