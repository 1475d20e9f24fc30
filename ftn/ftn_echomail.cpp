// SPDX-License-Identifier: Apache-2.0
#include "ftn/ftn_echomail.h"

#include <cstdio>

namespace ftn {
namespace {

// Builds the text of an outgoing echomail message and takes an incoming one apart. EchoBody
// appends the lines in the order they must stand in. ReadEchoBody works in two steps: it first
// sorts the lines into kludge values and text, then looks from the end of that text for the origin
// line and the tear line before it. What it returns are views, so the body must outlive the
// EchoIn.
constexpr std::string_view kOriginStart = " * Origin: ";
// An origin line, all of it, is at most 79 characters.
constexpr size_t kOriginLineMost = 79;

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// "----" is text, not a tear line: three dashes must be followed by a space or by nothing.
bool IsTearLine(std::string_view line) { return line == "---" || StartsWith(line, "--- "); }

// The first character is not looked at, since the caller has found it to be \x01. For "MSGID" the
// colon must stand at index 6. A kludge without a value gives the same empty result as another
// kludge.
std::string_view KludgeValue(std::string_view line, std::string_view name) {
  // "\x01NAME: value"; tossers match the one space exactly, readers are kinder.
  if (line.size() <= name.size() + 1 || line.substr(1, name.size()) != name || line[name.size() + 1] != ':') return {};
  std::string_view value = line.substr(name.size() + 2);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  return value;
}

// The sign is written apart from the hours, or it would be lost when they are 0: -30 gives
// "-0030", -210 gives "-0330" and 60 gives "0100", without a plus.
std::string UtcOffsetText(int minutes) {
  char text[8];
  int magnitude = minutes < 0 ? -minutes : minutes;
  std::snprintf(text, sizeof text, "%s%02d%02d", minutes < 0 ? "-" : "", magnitude / 60 % 100, magnitude % 60);
  return text;
}

}  // namespace

std::string EchoBody(const EchoOut& m) {
  const std::string address = AddressText(m.from);
  std::string body = "AREA:" + m.area + "\r";
  body += "\x01MSGID: " + address + " " + SerialText(m.serial) + "\r";
  if (!m.erases.empty()) {
    body += "\x01REPLY: ";
    body += m.erases;
    // The literal is split because a hex escape takes every hex digit that follows, and the E of
    // ERASE is one; the C of CHRS below is split off for the same reason.
    body += "\r\x01" "ERASE: ";
    body += m.erases;
    body += '\r';
  }
  body += "\x01" "CHRS: CP437 2\r";
  body += "\x01TZUTC: " + UtcOffsetText(m.utcOffsetMinutes) + "\r";
  for (std::string_view line : m.lines) {
    body += line;
    body += '\r';
  }
  body += "--- ";
  body += m.tear;
  body += '\r';
  const std::string tail = " (" + address + ")";
  // The name gives way, never the address. With the address "21:1/101" the start and the tail take
  // 11 characters each, which leaves 57 for the name.
  size_t room = kOriginLineMost - kOriginStart.size() - tail.size();
  body += kOriginStart;
  body += m.origin.substr(0, room);
  body += tail + "\r";
  // Only this system: a link listed here would never be sent the message.
  body += "SEEN-BY: " + NetNodeText(m.from) + "\r";
  body += "\x01PATH: " + NetNodeText(m.from) + "\r";
  return body;
}

EchoIn ReadEchoBody(std::string_view body, bool areaLine) {
  EchoIn in;
  std::vector<std::string_view> text;
  bool first = true;
  while (!body.empty()) {
    size_t end = body.find('\r');
    std::string_view line = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    // Some writers end lines in CR LF, some in LF alone.
    if (!body.empty() && body.front() == '\n') body.remove_prefix(1);
    // A piece between CRs may still hold several lines split by LF, and each goes through the same
    // tests. `first` is shared by both loops, so AREA counts only on the very first line of the
    // body; a later one stays text.
    while (true) {
      size_t lf = line.find('\n');
      std::string_view part = line.substr(0, lf);
      if (first && areaLine && StartsWith(part, "AREA:")) {
        in.area = part.substr(5);
      } else if (!part.empty() && part[0] == '\x01') {
        // The first value found for a kludge stands and later ones are ignored. Lines starting
        // with \x01 that match none of the three names, such as PATH, are dropped from the text
        // too.
        if (std::string_view v = KludgeValue(part, "MSGID"); !v.empty() && in.msgid.empty()) in.msgid = v;
        if (std::string_view v = KludgeValue(part, "CHRS"); !v.empty() && in.chrs.empty()) in.chrs = v;
        if (std::string_view v = KludgeValue(part, "ERASE"); !v.empty() && in.erases.empty()) in.erases = v;
      } else if (!StartsWith(part, "SEEN-BY:")) {
        text.push_back(part);
      }
      first = false;
      // A line ended by LF alone, its CR coming later or never.
      if (lf == std::string_view::npos || lf + 1 == line.size()) break;
      line = line.substr(lf + 1);
    }
  }
  // The last origin line ends the text, with the tear line before it.
  size_t end = text.size();
  // Going backwards leaves an origin line quoted further up in the text. Whatever follows the one
  // found is cut off with it.
  for (size_t i = text.size(); i > 0; --i)
    if (StartsWith(text[i - 1], kOriginStart)) {
      std::string_view origin = text[i - 1].substr(kOriginStart.size());
      // The last parenthesis is the one that counts, so a name with its own keeps them. "BBS
      // (21:1/101)" has 14 characters and opens at 4, so the address is the 8 characters from 5.
      size_t open = origin.rfind('(');
      if (!origin.empty() && origin.back() == ')' && open != std::string_view::npos) {
        ParseAddress(origin.substr(open + 1, origin.size() - open - 2), in.originAddress);
        origin = origin.substr(0, open);
      }
      while (!origin.empty() && origin.back() == ' ') origin.remove_suffix(1);
      in.origin = origin;
      end = i - 1;
      break;
    }
  // Without an origin line `end` is still the whole text, and a tear line is cut only when it is
  // the last line.
  if (end > 0 && IsTearLine(text[end - 1])) --end;
  in.lines.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end));
  return in;
}

std::string SerialText(uint32_t serial) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", serial);
  return text;
}

Address MsgidAddress(std::string_view msgid) {
  Address address;
  ParseAddress(msgid.substr(0, msgid.find(' ')), address);
  return address;
}

}  // namespace ftn
