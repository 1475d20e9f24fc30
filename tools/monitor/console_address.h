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
  kSilent,   // connected, but no greeting in time
  kFailed,   // anything else (the reason in errno)
};

struct Connection {
  int fd = -1;
  platform::link::Hello hello;
};

// Connects and waits at most `waitMs` for the greeting. A path of any
// length is reached through its directory.
Reach ConnectConsole(const std::string& path, int waitMs, Connection& connection);

}  // namespace monitor
