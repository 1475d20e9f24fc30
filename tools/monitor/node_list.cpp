// SPDX-License-Identifier: Apache-2.0
#include "tools/monitor/node_list.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/files/files.h"
#include "tools/monitor/console_address.h"

namespace monitor {
namespace {

// Long enough for a door busy in a screen, short enough for a list.
constexpr int kGreetingWaitMs = 2000;

// The node numbers that have a directory under HOME/nodes.
std::vector<int> NodeDirectories(const std::string& home) {
  std::vector<int> nodes;
  for (const std::string& name : platform::NamesIn(home + "/nodes")) {
    if (name.size() < 5 || name.size() > 7 || name.compare(0, 4, "node") != 0 || name[4] == '0') continue;
    int n = 0;
    bool digits = true;
    for (size_t i = 4; i < name.size(); ++i) {
      digits = digits && name[i] >= '0' && name[i] <= '9';
      n = n * 10 + (name[i] - '0');
    }
    if (digits) nodes.push_back(n);
  }
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

// Columns counted in characters, not bytes, for names in UTF-8.
std::string Padded(const std::string& text, size_t width) {
  size_t chars = 0;
  for (unsigned char ch : text) chars += (ch & 0xC0) != 0x80;
  return chars >= width ? text + " " : text + std::string(width - chars, ' ');
}

}  // namespace

std::string Printable(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(text[i]);
    bool c1 = ch == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
              static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c1) {
      out += '?';
      ++i;
    } else if (ch < 0x20 || ch == 0x7F) {
      out += '?';
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

std::string ListRunningNodes(const std::string& home) {
  std::string out;
  int running = 0;
  for (int node : NodeDirectories(home)) {
    Connection connection;
    Reach reach = ConnectConsole(NodeSocket(home, node), kGreetingWaitMs, connection);
    if (reach == Reach::kNoDoor) continue;
    if (running++ == 0) out += "Node  Caller                             Time left\n";
    char number[16];
    std::snprintf(number, sizeof number, "%4d  ", node);
    out += number;
    if (reach == Reach::kGreeted) {
      close(connection.fd);
      std::string caller = Printable(connection.hello.caller);
      out += Padded(caller.empty() ? "(starting)" : caller, 35);
      out += std::to_string(connection.hello.minutesLeft) + " min\n";
    } else if (reach == Reach::kDenied) {
      out += "(its socket is not open to you)\n";
    } else if (reach == Reach::kUntrusted) {
      out += "(not attached: " + Printable(connection.refusal) + ")\n";
    } else if (reach == Reach::kImpostor) {
      out += "(its socket is served by user " + std::to_string(connection.serverUid) + ", not by the door's)\n";
    } else {
      out += "(no answer)\n";
    }
  }
  if (running == 0) out = "No door is running under " + home + "/nodes.\n";
  return out;
}

}  // namespace monitor
