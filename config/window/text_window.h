// SPDX-License-Identifier: Apache-2.0
// Framed text windows over the text screen: each saves what lies under it
// and its shadow, and the top one's interior is the current text window of
// the window console. Closing gives the screen back byte for byte.
#pragma once
#include <cstdint>
#include <string_view>

namespace window {

namespace frame {
constexpr int kSingle = 1;
constexpr int kDouble = 2;
constexpr int kSolid = 5;  // full block cells all round
}  // namespace frame

namespace shadow {
constexpr int kNone = 0;
// Medium-shade cells: two columns right of the frame, one row below it.
constexpr int kShade = 8;
}  // namespace shadow

// Frame title positions.
namespace title {
constexpr int kTopLeft = 1;
constexpr int kTopCentre = 2;
constexpr int kTopRight = 3;
constexpr int kBottomLeft = 4;
constexpr int kBottomCentre = 5;
constexpr int kBottomRight = 6;
}  // namespace title

// Windows open at once on top of the whole screen.
constexpr int kMaxWindows = 8;

// Clears the whole screen to blanks in light grey on black and makes it the
// bottom of the stack; the cursor stays where it is.
void StartTextWindows();

// Top row, left column, height and width include the frame. With `grow`,
// the frame is first drawn growing from the window's centre. With no room
// left on the stack, "No memory available!" is written as a line at the
// cursor and nothing opens.
void OpenWindow(int top, int left, int height, int width, uint8_t interiorAttr, uint8_t frameAttr,
                int frameStyle, uint8_t shadowAttr, int shadowStyle, bool grow);
// Text of up to 80 characters in the top window's frame.
void FrameTitle(int position, uint8_t attr, std::string_view text);
// The screen under the top window and its shadow as it was; the window
// beneath is current again with its colour and the cursor as they were.
void CloseWindow();
int OpenWindowCount();

}  // namespace window
