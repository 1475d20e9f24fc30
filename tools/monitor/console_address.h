// SPDX-License-Identifier: Apache-2.0
// Where a node's console socket is, and reaching the door behind it: the
// connection and the greeting it answers with.
#pragma once
#include <string>

#include "platform/host/console_link.h"

namespace monitor {

// HOME/nodes/nodeN/console.sock, the node directory tools/node-wrapper
// runs the door in.
std::string NodeSocket(const std::string& home, int node);

enum class Reach {
  kGreeted,  // connected, and the door said who is on
  kNoDoor,   // no socket, or one no door listens on any more
  kDenied,   // the socket is not open to this user
  kImpostor, // served by someone other than this user, root or the node's owner
  kUntrusted,  // its directory is one the trust rule refuses (the reason in Connection)
  kSilent,   // connected, but no greeting in time
  kFailed,   // anything else (the reason in errno)
};

struct Connection {
  int fd = -1;
  unsigned serverUid = 0;  // the user whose process listens on the socket
  std::string refusal;     // kUntrusted: the trust rule's line
  platform::link::Hello hello;
};

// Connects and waits at most `waitMs` for the greeting. A path of any
// length is reached through its directory, which the trust rule for whole
// paths must accept (platform/files/trusted_path.h): a node directory
// another member made, or one reached through a directory they replaced,
// is not connected to, whoever serves the socket in it. Only a server that runs as this
// user, as root or as the owner of the socket's directory is believed (its
// credentials come from the kernel): anyone else who may write in a node
// directory could have put a socket of their own there, to be shown as the
// door's screen and sent the sysop's keys.
Reach ConnectConsole(const std::string& path, int waitMs, Connection& connection);

}  // namespace monitor
