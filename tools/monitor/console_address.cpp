// SPDX-License-Identifier: Apache-2.0
#include "tools/monitor/console_address.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/files/trusted_path.h"

namespace monitor {
namespace {

// A socket's path must fit in sun_path (108 bytes); its directory, opened
// first by the trust rule, gives one that always does.
bool Address(const std::string& path, sockaddr_un& address, int& dirFd, platform::Refusal& refusal) {
  address = {};
  address.sun_family = AF_UNIX;
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  dirFd = platform::OpenTrustedDirectory(dir, refusal);
  if (dirFd < 0) return false;
  int n = std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/%s", dirFd, name.c_str());
  if (n > 0 && static_cast<size_t>(n) < sizeof address.sun_path) return true;
  if (path.size() < sizeof address.sun_path) {
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    return true;
  }
  errno = ENAMETOOLONG;
  return false;
}

Reach Refused(int err) {
  errno = err;
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ECONNREFUSED:
    case ENOTSOCK:
    case EPROTOTYPE:
      return Reach::kNoDoor;
    case EACCES:
    case EPERM:
      return Reach::kDenied;
    default:
      return Reach::kFailed;
  }
}

// Whether the process that listens is one the monitor may believe.
bool TrustedServer(int fd, int dirFd, unsigned& serverUid) {
  ucred peer = {};
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  serverUid = peer.uid;
  struct stat dir;
  return peer.uid == geteuid() || peer.uid == 0 || (fstat(dirFd, &dir) == 0 && dir.st_uid == peer.uid);
}

}  // namespace

std::string NodeSocket(const std::string& home, int node) {
  return home + "/nodes/node" + std::to_string(node) + "/" + platform::link::kSocketName;
}

Reach ConnectConsole(const std::string& path, int waitMs, Connection& connection) {
  sockaddr_un address;
  int dirFd = -1;
  platform::Refusal refusal;
  if (!Address(path, address, dirFd, refusal)) {
    int err = errno;
    if (dirFd >= 0) close(dirFd);
    if (refusal) {
      connection.refusal = refusal.Line();
      return Reach::kUntrusted;
    }
    return Refused(err);
  }
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    close(dirFd);
    return Reach::kFailed;
  }
  int connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int err = errno;
  const bool trusted = connected == 0 && TrustedServer(fd, dirFd, connection.serverUid);
  close(dirFd);
  if (connected != 0) {
    close(fd);
    return Refused(err);
  }
  if (!trusted) {
    close(fd);
    return Reach::kImpostor;
  }
  uint8_t message[platform::link::kMaxHelloMessage + 1];
  pollfd p = {fd, POLLIN, 0};
  ssize_t n = poll(&p, 1, waitMs) > 0 ? recv(fd, message, sizeof message, 0) : -1;
  if (n <= 0 || !platform::link::ReadHello(message, static_cast<size_t>(n), connection.hello)) {
    close(fd);
    return Reach::kSilent;
  }
  connection.fd = fd;
  return Reach::kGreeted;
}

}  // namespace monitor
