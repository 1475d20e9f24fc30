// SPDX-License-Identifier: Apache-2.0
// What FOSSIL_COM1 to FOSSIL_COM4 say about a port: which line carries the
// caller (a device, inherited descriptors, standard input and output, or a
// TCP or Unix-socket connection) and how it speaks (telnet, UTF-8).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct PortSettings {
  enum class Kind { Device, Descriptor, DescriptorPair, Stdio, Tcp, Unix };
  Kind kind = Kind::Device;
  std::string path;  // Device, Unix
  int in = -1;       // Descriptor (both), DescriptorPair
  int out = -1;
  std::string host;  // Tcp
  uint16_t tcpPort = 0;
  bool telnet = false;
  bool utf8 = false;  // the caller's terminal speaks UTF-8 both ways
  // The caller's keys may be UTF-8 or code page 437 (a BBS that converts
  // only what the door sends); what the door sends is left to `utf8`.
  bool utf8Keys = false;
};

// The line a port uses when its variable is unset or empty.
const char* DefaultPortDevice(int port);

// Parses one variable's value; false, with the reason in `why`, when it
// names no line.
bool ParsePortSettings(std::string_view text, PortSettings& out, std::string& why);

}  // namespace platform
