// SPDX-License-Identifier: Apache-2.0
// A stream connection that the driver opens to a BBS waiting for its door:
// TCP to a port, or a Unix socket at a path.
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/serial/line.h"

namespace platform {
namespace {

// Long enough for a loaded BBS to accept, short enough that a door started
// against a dead address tells the sysop soon.
constexpr int kConnectTimeoutMs = 10000;

int ConnectOne(int family, int protocol, const sockaddr* address, socklen_t size, std::string& why) {
  int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    why = strerror(errno);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  // A Unix socket whose listener's queue is full says EAGAIN, as good as
  // a connection in progress.
  if (connect(fd, address, size) != 0 && errno != EINPROGRESS && errno != EAGAIN) {
    why = strerror(errno);
    close(fd);
    return -1;
  }
  pollfd p{fd, POLLOUT, 0};
  int ready;
  do {
    ready = poll(&p, 1, kConnectTimeoutMs);
  } while (ready < 0 && errno == EINTR);
  int error = 0;
  socklen_t errorSize = sizeof error;
  if (ready == 0) {
    error = ETIMEDOUT;
  } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorSize) != 0) {
    error = errno;
  }
  if (error != 0) {
    why = strerror(error);
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool OpenTcpLine(const std::string& host, uint16_t port, SerialLine& line, std::string& why) {
  const std::string where = "tcp:" + host + ":" + std::to_string(port);
  addrinfo hints = {};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (rc != 0) {
    why = "cannot find " + host + ": " + gai_strerror(rc);
    return false;
  }
  int fd = -1;
  std::string reason;
  for (const addrinfo* a = found; a && fd < 0; a = a->ai_next)
    fd = ConnectOne(a->ai_family, a->ai_protocol, a->ai_addr, a->ai_addrlen, reason);
  freeaddrinfo(found);
  if (fd < 0) {
    why = "cannot connect to " + where + ": " + reason;
    return false;
  }
  // The driver gathers its own writes; an echo must not wait for an ACK.
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  AdoptDescriptor(line, fd, O_RDWR, why);
  line.ownsFds = true;
  return true;
}

bool OpenUnixLine(const std::string& path, SerialLine& line, std::string& why) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    why = "unix:" + path + ": the path is too long for a socket";
    return false;
  }
  memcpy(address.sun_path, path.data(), path.size());
  std::string reason;
  int fd = ConnectOne(AF_UNIX, 0, reinterpret_cast<const sockaddr*>(&address), sizeof address, reason);
  if (fd < 0) {
    why = "cannot connect to unix:" + path + ": " + reason;
    return false;
  }
  AdoptDescriptor(line, fd, O_RDWR, why);
  line.ownsFds = true;
  return true;
}

}  // namespace platform
