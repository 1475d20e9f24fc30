// SPDX-License-Identifier: Apache-2.0
// How the tool writes the wall's texts: every stored text made visible
// (control characters as '?', as the door's screens show them), then in
// UTF-8 for the sysop's terminal and the web, or in code page 437 as stored
// for a BBS; and the pens that draw an entry as the reading screen does,
// as plain text or as an ANSI screen.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen/colour.h"
#include "wall/entry_layout.h"

namespace walltool {

enum class Charset { kUtf8, kCp437 };

// Where a command's output goes once it passes a block, so that a listing
// of any wall is written in bounded memory; without a sink (the tests) it
// is all kept in the string.
using OutputSink = void (*)(std::string_view bytes);
// Returns the sink it replaces.
OutputSink SetOutputSink(OutputSink sink);
// Hands `out` to the sink, and empties it, when it has grown past a block.
void DrainOutput(std::string& out);

// Appends a text of code page 437, already visible, in the charset.
void AppendIn(std::string& out, std::string_view cp437, Charset charset);
// Appends a stored text: made visible, then in the charset.
void AppendVisible(std::string& out, std::string_view stored, Charset charset);

// UTF-8 text as HTML or XML character data or an attribute's value.
void AppendEscaped(std::string& out, std::string_view utf8);

// "1 entry", "2 entries": a count and the noun that goes with it.
std::string Counted(uint64_t count, std::string_view one, std::string_view many);

// A stored line less the blanks that word wrap left at its end, for the
// formats that carry text rather than a screen.
std::string_view WithoutTrailingBlanks(std::string_view line);

// Lines without colours, each ended by LF.
class PlainPen : public wall::EntryPen {
 public:
  PlainPen(std::string& out, Charset charset) : out_(out), charset_(charset) {}
  void Text(uint8_t back, uint8_t fore, std::string_view text) override;
  void Line(uint8_t back, uint8_t fore, std::string_view text) override;
  void NewLine() override;

 private:
  std::string& out_;
  Charset charset_;
};

// The door's ANSI colours, each line ended by CR LF with the colours reset
// first, so that no background runs on into a line the terminal scrolls
// in; the text in code page 437 for a BBS or in UTF-8 for a terminal.
class AnsiPen : public wall::EntryPen {
 public:
  AnsiPen(std::string& out, Charset charset) : out_(out), charset_(charset) {}
  void Text(uint8_t back, uint8_t fore, std::string_view text) override;
  void Line(uint8_t back, uint8_t fore, std::string_view text) override;
  void NewLine() override;

 private:
  std::string& out_;
  Charset charset_;
  platform::Colour colour_;  // the colour in force, when coloured_
  bool coloured_ = false;    // false: the terminal's own colours
};

}  // namespace walltool
