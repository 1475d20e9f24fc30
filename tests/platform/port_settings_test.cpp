// SPDX-License-Identifier: Apache-2.0
#include "platform/serial/port_settings.h"

#include <gtest/gtest.h>

namespace {

using platform::PortSettings;
using Kind = platform::PortSettings::Kind;

TEST(PortSettings, ParsesEachKindOfLineAndOptions) {
  const struct {
    const char* text;
    Kind kind;
    const char* where;  // path or host
    int in, out, port;
    bool telnet, utf8, utf8Keys;
  } cases[] = {
      {"/dev/ttyS1", Kind::Device, "/dev/ttyS1", -1, -1, 0, false, false, false},
      {"/dev/pts/7,utf8", Kind::Device, "/dev/pts/7", -1, -1, 0, false, true, false},
      {"fd:3", Kind::Descriptor, "", 3, 3, 0, false, false, false},
      {"fd:3,telnet,utf8", Kind::Descriptor, "", 3, 3, 0, true, true, false},
      {"FD:0:1", Kind::DescriptorPair, "", 0, 1, 0, false, false, false},
      {"fd:5:6,UTF8", Kind::DescriptorPair, "", 5, 6, 0, false, true, false},
      {"stdio", Kind::Stdio, "", 0, 1, 0, false, false, false},
      {"STDIO,telnet", Kind::Stdio, "", 0, 1, 0, true, false, false},
      {"tcp:bbs.example:2323", Kind::Tcp, "bbs.example", -1, -1, 2323, false, false, false},
      {"tcp:127.0.0.1:23,telnet", Kind::Tcp, "127.0.0.1", -1, -1, 23, true, false, false},
      {"tcp:[::1]:65535,utf8,telnet", Kind::Tcp, "::1", -1, -1, 65535, true, true, false},
      {"fd:3,,telnet", Kind::Descriptor, "", 3, 3, 0, true, false, false},
      {"unix:/srv/bbs/node1.sock", Kind::Unix, "/srv/bbs/node1.sock", -1, -1, 0, false, false, false},
      {"UNIX:relative/sock,telnet", Kind::Unix, "relative/sock", -1, -1, 0, true, false, false},
      {"stdio,utf8keys", Kind::Stdio, "", 0, 1, 0, false, false, true},
      {"fd:4,telnet,UTF8KEYS", Kind::Descriptor, "", 4, 4, 0, true, false, true},
  };
  for (const auto& c : cases) {
    PortSettings s;
    std::string why;
    ASSERT_TRUE(platform::ParsePortSettings(c.text, s, why)) << c.text << ": " << why;
    EXPECT_EQ(s.kind, c.kind) << c.text;
    EXPECT_EQ(s.kind == Kind::Tcp ? s.host : s.path, c.where) << c.text;
    EXPECT_EQ(s.in, c.in) << c.text;
    EXPECT_EQ(s.out, c.out) << c.text;
    EXPECT_EQ(s.tcpPort, c.port) << c.text;
    EXPECT_EQ(s.telnet, c.telnet) << c.text;
    EXPECT_EQ(s.utf8, c.utf8) << c.text;
    EXPECT_EQ(s.utf8Keys, c.utf8Keys) << c.text;
  }
}

TEST(PortSettings, RefusesWhatNamesNoLineWithAReason) {
  const struct {
    const char* text;
    const char* reason;  // a part of the reason
  } cases[] = {
      {"", "not a device path"},
      {"COM1", "not a device path"},
      {"ttyS0", "not a device path"},
      {"fd:", "descriptor number"},
      {"fd:x", "descriptor number"},
      {"fd:-1", "descriptor number"},
      {"fd:3:", "IN:OUT"},
      {"fd:3:4:5", "IN:OUT"},
      {"fd:99999999999", "descriptor number"},
      {"tcp:host", "HOST:PORT"},
      {"tcp:host:0", "HOST:PORT"},
      {"tcp:host:65536", "HOST:PORT"},
      {"tcp::23", "host"},
      {"tcp:[]:23", "host"},
      {"unix:", "path of a socket"},
      {"fd:3,ansi", "unknown option 'ansi'"},
      {"stdio,telnet,rlogin", "unknown option 'rlogin'"},
      {"stdio,utf8key", "(telnet, utf8 and utf8keys are known)"},
  };
  for (const auto& c : cases) {
    PortSettings s;
    std::string why;
    EXPECT_FALSE(platform::ParsePortSettings(c.text, s, why)) << c.text;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << ": " << why;
  }
}

TEST(PortSettings, UnsetPortsAreTheFirstFourSerialDevices) {
  EXPECT_STREQ(platform::DefaultPortDevice(0), "/dev/ttyS0");
  EXPECT_STREQ(platform::DefaultPortDevice(3), "/dev/ttyS3");
  EXPECT_EQ(platform::DefaultPortDevice(4), nullptr);
}

}  // namespace
