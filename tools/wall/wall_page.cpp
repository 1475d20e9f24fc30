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

constexpr char kFonts[] = "\"DejaVu Sans Mono\", \"Liberation Mono\", monospace";

constexpr char kPageHead[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";

// Every rule of the section names it, so that pasted into another page it
// keeps its look and changes nothing around it. A box is the screen's 80
// columns wide, or the window's where that is narrower: its rows then wrap,
// and the filler before a signature gives way first.
constexpr char kSectionStyle[] =
    ".scrawlbox-wall { display: block; margin: 0; padding: 16px; background: #000000; color: #aaaaaa;"
    " font: 16px/20px %FONTS%; text-align: left; }\n"
    ".scrawlbox-wall article { box-sizing: border-box; width: calc(80ch + 16px); max-width: 100%;"
    " margin: 0 0 20px; padding: 8px; background: #aa0000; }\n"
    ".scrawlbox-wall article:last-child { margin-bottom: 0; }\n"
    ".scrawlbox-wall p { margin: 0; padding: 0; min-height: 20px; white-space: pre-wrap; overflow-wrap: anywhere; }\n"
    ".scrawlbox-wall p.signature { display: flex; }\n"
    ".scrawlbox-wall .filler { flex: 0 1000 auto; min-width: 0; overflow: hidden; white-space: pre; }\n"
    ".scrawlbox-wall .by { flex: 0 1 auto; min-width: 0; }\n";

std::string WithFonts(std::string_view style) {
  std::string text(style);
  constexpr std::string_view kMark = "%FONTS%";
  for (size_t at = text.find(kMark); at != std::string::npos; at = text.find(kMark)) text.replace(at, kMark.size(), kFonts);
  return text;
}

// A paragraph a row, with spans of one colour each, closed at every row's
// end as the ANSI pen resets there. The filler and the signature after it
// share a row that lets the filler shrink when the window is narrow.
class HtmlPen : public wall::EntryPen {
 public:
  explicit HtmlPen(std::string& out) : out_(out) {}
  void Text(uint8_t back, uint8_t fore, std::string_view text) override {
    Open("<p>");
    int colour = (back & 15) * 16 + (fore & 15);
    if (colour != colour_) {
      CloseSpan();
      out_ += "<span class=\"b" + std::to_string(back & 15) + " f" + std::to_string(fore & 15) + "\">";
      colour_ = colour;
    }
    std::string utf8;
    AppendIn(utf8, text, Charset::kUtf8);
    AppendEscaped(out_, utf8);
  }
  void Filler(uint8_t back, uint8_t fore, std::string_view text) override {
    Open("<p class=\"signature\">");
    out_ += "<span class=\"filler\">";
    Text(back, fore, text);
    CloseSpan();
    out_ += "</span><span class=\"by\">";
    signature_ = true;
  }
  void Line(uint8_t back, uint8_t fore, std::string_view text) override {
    Text(back, fore, text);
    NewLine();
  }
  void NewLine() override {
    Open("<p>");
    CloseSpan();
    if (signature_) out_ += "</span>";
    signature_ = false;
    out_ += "</p>\n";
    open_ = false;
  }

 private:
  void Open(const char* row) {
    if (!open_) out_ += row;
    open_ = true;
  }
  void CloseSpan() {
    if (colour_ >= 0) out_ += "</span>";
    colour_ = -1;
  }
  std::string& out_;
  int colour_ = -1;
  bool open_ = false;
  bool signature_ = false;
};

void AppendSection(WallRecords& wall, const Chosen& chosen, std::string& out) {
  out += "<section class=\"scrawlbox-wall\">\n<style>\n" + WithFonts(kSectionStyle);
  for (int i = 0; i < 16; ++i) {
    out += ".scrawlbox-wall .f" + std::to_string(i) + " { color: " + kPalette[i] + "; } ";
    out += ".scrawlbox-wall .b" + std::to_string(i) + " { background: " + kPalette[i] + "; }\n";
  }
  out += "</style>\n";
  HtmlPen pen(out);
  bool any = false;
  chosen.ForEach(wall, [&](uint32_t index, const wall::WallEntry& entry) {
    out += "<article>\n";
    wall::DrawEntry(pen, entry, index + 1, true);
    out += "</article>\n";
    any = true;
    DrainOutput(out);
  });
  // The door's own words for an empty wall.
  if (!any) out += "<p class=\"f15\">There's nothing on the wall yet!</p>\n";
  out += "</section>\n";
}

}  // namespace

void ExportHtml(WallRecords& wall, const Chosen& chosen, const std::string& title, bool fragment, std::string& out) {
  if (fragment) {
    AppendSection(wall, chosen, out);
    return;
  }
  out += kPageHead;
  out += "<title>";
  AppendEscaped(out, title);
  out += "</title>\n<style>\nhtml { background: #000000; }\nbody { margin: 0; }\n";
  out += WithFonts("h1 { margin: 0; padding: 16px 16px 0; color: #ffff55; font: bold 24px/32px %FONTS%;"
                   " overflow-wrap: anywhere; }\n");
  out += "</style>\n</head>\n<body>\n<h1>";
  AppendEscaped(out, title);
  out += "</h1>\n";
  AppendSection(wall, chosen, out);
  out += "</body>\n</html>\n";
}

}  // namespace walltool
