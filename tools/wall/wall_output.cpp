// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/wall_output.h"

#include "platform/text/cp437.h"
#include "platform/screen/ansi_colour.h"
#include "platform/text/shown_text.h"

namespace walltool {
namespace {

constexpr size_t kOutputBlock = 64 * 1024;

OutputSink outputSink = nullptr;

}  // namespace

OutputSink SetOutputSink(OutputSink sink) {
  const OutputSink before = outputSink;
  outputSink = sink;
  return before;
}

void DrainOutput(std::string& out) {
  if (outputSink == nullptr || out.size() < kOutputBlock) return;
  outputSink(out);
  out.clear();
}

void AppendIn(std::string& out, std::string_view cp437, Charset charset) {
  if (charset == Charset::kCp437) {
    out.append(cp437);
    return;
  }
  char glyph[4];
  for (char c : cp437) {
    auto byte = static_cast<uint8_t>(c);
    if (byte < 128)
      out += c;
    else
      out.append(glyph, static_cast<size_t>(platform::Cp437ToUtf8(byte, glyph)));
  }
}

void AppendVisible(std::string& out, std::string_view stored, Charset charset) {
  AppendIn(out, platform::VisibleText(stored), charset);
}

void AppendEscaped(std::string& out, std::string_view utf8) {
  for (char c : utf8) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
}

std::string Counted(uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string_view WithoutTrailingBlanks(std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

void PlainPen::Text(uint8_t, uint8_t, std::string_view text) { AppendIn(out_, text, charset_); }

void PlainPen::Line(uint8_t back, uint8_t fore, std::string_view text) {
  Text(back, fore, text);
  NewLine();
}

void PlainPen::NewLine() { out_ += '\n'; }

void AnsiPen::Text(uint8_t back, uint8_t fore, std::string_view text) {
  const platform::Colour colour{fore, back};
  if (!coloured_ || colour != colour_) out_ += platform::AnsiColorCode(colour);
  colour_ = colour;
  coloured_ = true;
  AppendIn(out_, text, charset_);
}

void AnsiPen::Line(uint8_t back, uint8_t fore, std::string_view text) {
  Text(back, fore, text);
  NewLine();
}

void AnsiPen::NewLine() {
  if (coloured_) out_ += "\x1b[0m";
  coloured_ = false;
  out_ += "\r\n";
}

}  // namespace walltool
