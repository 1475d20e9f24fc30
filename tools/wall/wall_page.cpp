// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/wall_page.h"

#include "tools/wall/wall_output.h"
#include "wall/entry_layout.h"

namespace walltool {
namespace {

// The colours of the PC's text mode, as its VGA shows them.
constexpr const char* kPalette[16] = {"#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
                                      "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
                                      "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

constexpr char kPageStart[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
    "<meta name=\"viewport\" content=\"width=device-width\">\n"
    "<title>The wall</title>\n"
    "<style>\n"
    "body { margin: 0; background: #000000; color: #aaaaaa; }\n"
    "pre { margin: 0; padding: 0; font: 16px/20px \"DejaVu Sans Mono\", \"Liberation Mono\", monospace; }\n";

constexpr char kPageEnd[] = "</pre>\n</body>\n</html>\n";

// Spans of one colour each, closed at every line's end as the ANSI pen
// resets there, so that a background never runs past a line's text.
class HtmlPen : public EntryPen {
 public:
  explicit HtmlPen(std::string& out) : out_(out) {}
  void Text(uint8_t back, uint8_t fore, std::string_view text) override {
    int colour = (back & 15) * 16 + (fore & 15);
    if (colour != colour_) {
      Close();
      out_ += "<span class=\"b" + std::to_string(back & 15) + " f" + std::to_string(fore & 15) + "\">";
      colour_ = colour;
    }
    std::string utf8;
    AppendIn(utf8, text, Charset::kUtf8);
    for (char c : utf8) {
      if (c == '&')
        out_ += "&amp;";
      else if (c == '<')
        out_ += "&lt;";
      else if (c == '>')
        out_ += "&gt;";
      else
        out_ += c;
    }
  }
  void Line(uint8_t back, uint8_t fore, std::string_view text) override {
    Text(back, fore, text);
    NewLine();
  }
  void NewLine() override {
    Close();
    out_ += '\n';
  }

 private:
  void Close() {
    if (colour_ >= 0) out_ += "</span>";
    colour_ = -1;
  }
  std::string& out_;
  int colour_ = -1;
};

}  // namespace

void ExportHtml(WallRecords& wall, const Chosen& chosen, std::string& out) {
  out += kPageStart;
  for (int i = 0; i < 16; ++i) {
    out += ".f" + std::to_string(i) + " { color: " + kPalette[i] + "; } ";
    out += ".b" + std::to_string(i) + " { background: " + kPalette[i] + "; }\n";
  }
  out += "</style>\n</head>\n<body>\n<pre>";
  HtmlPen pen(out);
  bool first = true;
  chosen.ForEach(wall, [&](uint32_t index, const WallEntry& entry) {
    if (!first) pen.NewLine();
    first = false;
    DrawEntry(pen, entry, index + 1, true);
    DrainOutput(out);
  });
  out += kPageEnd;
}

}  // namespace walltool
