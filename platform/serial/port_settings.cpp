// SPDX-License-Identifier: Apache-2.0
#include "platform/serial/port_settings.h"

#include <climits>

#include "platform/text/shown_text.h"

namespace platform {
namespace {

bool StartsWithWord(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && SameIgnoringCase(text.substr(0, word.size()), word);
}

// A decimal number within [0, max], digits only.
bool ParseNumber(std::string_view text, long max, long& out) {
  if (text.empty() || text.size() > 10) return false;
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > max) return false;
  out = v;
  return true;
}

bool ParseDescriptors(std::string_view text, PortSettings& s, std::string& why) {
  size_t colon = text.find(':');
  long in = 0;
  long out = 0;
  if (colon == std::string_view::npos) {
    if (!ParseNumber(text, INT_MAX, in)) {
      why = "fd: needs a descriptor number";
      return false;
    }
    s.kind = PortSettings::Kind::Descriptor;
    s.in = s.out = static_cast<int>(in);
    return true;
  }
  if (!ParseNumber(text.substr(0, colon), INT_MAX, in) || !ParseNumber(text.substr(colon + 1), INT_MAX, out)) {
    why = "fd: needs one descriptor number, or two as IN:OUT";
    return false;
  }
  s.kind = PortSettings::Kind::DescriptorPair;
  s.in = static_cast<int>(in);
  s.out = static_cast<int>(out);
  return true;
}

// HOST:PORT, with an IPv6 address in brackets.
bool ParseTcp(std::string_view text, PortSettings& s, std::string& why) {
  size_t colon = text.rfind(':');
  long port = 0;
  if (colon == std::string_view::npos || !ParseNumber(text.substr(colon + 1), 65535, port) || port == 0) {
    why = "tcp: needs HOST:PORT with a port from 1 to 65535";
    return false;
  }
  std::string_view host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.empty()) {
    why = "tcp: needs a host name or address";
    return false;
  }
  s.kind = PortSettings::Kind::Tcp;
  s.host = std::string(host);
  s.tcpPort = static_cast<uint16_t>(port);
  return true;
}

bool ParseLine(std::string_view line, PortSettings& s, std::string& why) {
  if (SameIgnoringCase(line, "stdio")) {
    s.kind = PortSettings::Kind::Stdio;
    s.in = 0;
    s.out = 1;
    return true;
  }
  if (StartsWithWord(line, "fd:")) return ParseDescriptors(line.substr(3), s, why);
  if (StartsWithWord(line, "tcp:")) return ParseTcp(line.substr(4), s, why);
  if (StartsWithWord(line, "unix:")) {
    if (line.size() == 5) {
      why = "unix: needs the path of a socket";
      return false;
    }
    s.kind = PortSettings::Kind::Unix;
    s.path = std::string(line.substr(5));
    return true;
  }
  if (!line.empty() && line.front() == '/') {
    s.kind = PortSettings::Kind::Device;
    s.path = std::string(line);
    return true;
  }
  why = "not a device path, fd:N, fd:IN:OUT, stdio, tcp:HOST:PORT or unix:PATH";
  return false;
}

}  // namespace

const char* DefaultPortDevice(int port) {
  static const char* const kDevices[] = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
  return port >= 0 && port < 4 ? kDevices[port] : nullptr;
}

bool ParsePortSettings(std::string_view text, PortSettings& out, std::string& why) {
  PortSettings s;
  size_t comma = text.find(',');
  if (!ParseLine(text.substr(0, comma), s, why)) return false;
  while (comma != std::string_view::npos) {
    text = text.substr(comma + 1);
    comma = text.find(',');
    std::string_view option = text.substr(0, comma);
    if (SameIgnoringCase(option, "telnet")) {
      s.telnet = true;
    } else if (SameIgnoringCase(option, "utf8")) {
      s.utf8 = true;
    } else if (SameIgnoringCase(option, "utf8keys")) {
      s.utf8Keys = true;
    } else if (!option.empty()) {
      why = "unknown option '" + std::string(option) + "' (telnet, utf8 and utf8keys are known)";
      return false;
    }
  }
  out = s;
  return true;
}

}  // namespace platform
