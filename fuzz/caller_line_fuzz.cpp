// SPDX-License-Identifier: Apache-2.0
// What arrives on a caller's line and what the door sends back, through a
// real port's calls, buffers and codecs, with the line's system calls kept in
// memory: reads hand the bytes over in chunks of any size, writes take as
// many as the input says. Two bytes come first:
//   0  bit 0 telnet, bit 1 UTF-8, bit 2 end of file after the bytes,
//      bit 3 the line is a socket (else a pair of pipes),
//      bits 4-7 the most bytes one read gives (0: as many as asked)
//   1  the most bytes one write takes (0: none, a client that never reads)
// The door echoes every byte it receives as its line input does (a block
// of one, a single send when the buffer has no room for it). Each
// byte from the line gives the door one byte at most, a plain line passes
// them all unchanged, and everything the door sends reaches a line that
// takes it encoded as its settings say, telnet answers only between whole
// characters. The line is never read or written where poll did not
// announce it ready, nor a write offered more than the line's bound.
#include <errno.h>
#include <limits.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_world.h"
#include "platform/serial/line_calls.h"
#include "platform/serial/port_settings.h"
#include "platform/serial/driver.h"
#include "platform/serial/port.h"
#include "platform/serial/telnet_codec.h"
#include "platform/serial/utf8_codec.h"

namespace {

constexpr size_t kHeader = 2;
constexpr int kDoorPaceMs = 5;
constexpr int kIdleReads = 3;

// The other end of the line.
struct Wire {
  std::string_view in;
  size_t at = 0;
  size_t chunk = 0;
  bool endOfFile = false;
  size_t takes = 0;
  std::string out;
  int64_t nowMs = 0;
  // What the last poll announced, used up by the call it allowed.
  bool readable = false;
  bool writable = false;
};
Wire wire;

bool Readable() { return wire.at < wire.in.size() || wire.endOfFile; }

ssize_t Give(void* data, size_t size) {
  if (wire.at == wire.in.size()) {
    if (wire.endOfFile) return 0;
    errno = EAGAIN;
    return -1;
  }
  size_t n = std::min(size, wire.in.size() - wire.at);
  if (wire.chunk != 0) n = std::min(n, wire.chunk);
  std::memcpy(data, wire.in.data() + wire.at, n);
  wire.at += n;
  return static_cast<ssize_t>(n);
}

ssize_t Take(const void* data, size_t size) {
  size_t n = std::min(size, wire.takes);
  if (n == 0) {
    errno = EAGAIN;
    return -1;
  }
  wire.out.append(static_cast<const char*>(data), n);
  return static_cast<ssize_t>(n);
}

// A pipe blocks: it is read and written only once poll announced it, and
// a write offers no more than a pipe takes whole once it has room.
ssize_t Read(int, void* data, size_t size) {
  FUZZ_CHECK(wire.readable);
  wire.readable = false;
  return Give(data, size);
}
ssize_t Write(int, const void* data, size_t size) {
  FUZZ_CHECK(wire.writable);
  FUZZ_CHECK(size <= PIPE_BUF);
  wire.writable = false;
  return Take(data, size);
}

// A socket's calls never block.
ssize_t Recv(int, void* data, size_t size, int flags) {
  FUZZ_CHECK(flags & MSG_DONTWAIT);
  return Give(data, size);
}
ssize_t Send(int, const void* data, size_t size, int flags) {
  FUZZ_CHECK(flags & MSG_DONTWAIT);
  return Take(data, size);
}

// Never blocks: a wait that nothing ends lets its whole time pass.
int Poll(pollfd* fds, nfds_t count, int timeoutMs) {
  int ready = 0;
  for (nfds_t i = 0; i < count; ++i) {
    fds[i].revents = 0;
    if ((fds[i].events & POLLIN) && Readable()) fds[i].revents |= POLLIN;
    if ((fds[i].events & POLLOUT) && wire.takes > 0) fds[i].revents |= POLLOUT;
    if (fds[i].revents & POLLIN) wire.readable = true;
    if (fds[i].revents & POLLOUT) wire.writable = true;
    if (fds[i].revents != 0) ++ready;
  }
  wire.nowMs += ready > 0 ? 1 : (timeoutMs > 0 ? timeoutMs : 1);
  return ready;
}

int ModemBits(int, int*) { return -1; }
int64_t NowMs() { return wire.nowMs; }

// The door's bytes out of what the line carried, as a client reads them.
std::string ClientData(bool telnet, bool utf8) {
  std::string data;
  platform::Utf8ToCp437 decoder;
  auto deliver = [&](uint8_t byte) {
    if (!utf8) {
      data.push_back(static_cast<char>(byte));
      return;
    }
    uint8_t out[platform::Utf8ToCp437::kMaxOut];
    const int n = decoder.Feed(byte, out);
    data.append(reinterpret_cast<const char*>(out), static_cast<size_t>(n));
  };
  for (size_t i = 0; i < wire.out.size(); ++i) {
    const uint8_t byte = static_cast<uint8_t>(wire.out[i]);
    if (!telnet || byte != platform::telnet::kIac) {
      deliver(byte);
      continue;
    }
    FUZZ_CHECK(i + 1 < wire.out.size());
    const uint8_t command = static_cast<uint8_t>(wire.out[++i]);
    if (command == platform::telnet::kIac) {
      deliver(command);
      continue;
    }
    FUZZ_CHECK(command >= platform::telnet::kWill && command <= platform::telnet::kDont);
    FUZZ_CHECK(i + 1 < wire.out.size());
    ++i;  // the option
  }
  return data;
}

// Real descriptors, so that the line learns its kind from them; the calls
// on them are the fakes above.
int PipeEnd(int end) {
  static int fds[2] = {-1, -1};
  if (fds[0] < 0 && pipe(fds) != 0) PropertyFailed("a pipe can be made", __FILE__, __LINE__);
  return fds[end];
}
int SocketEnd() {
  static int fds[2] = {-1, -1};
  if (fds[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
    PropertyFailed("a socket pair can be made", __FILE__, __LINE__);
  return fds[0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const bool telnet = (data[0] & 1) != 0;
  const bool utf8 = (data[0] & 2) != 0;
  wire = Wire{};
  wire.in = Bytes(data + kHeader, size - kHeader);
  wire.endOfFile = (data[0] & 4) != 0;
  wire.chunk = data[0] >> 4;
  wire.takes = data[1] == 255 ? SIZE_MAX : data[1];
  platform::Calls() = platform::LineCalls{Write, Read, Send, Recv, Poll, ModemBits, NowMs};

  platform::PortSettings settings;
  if (data[0] & 8) {
    settings.kind = platform::PortSettings::Kind::Descriptor;
    settings.in = settings.out = SocketEnd();
  } else {
    settings.kind = platform::PortSettings::Kind::DescriptorPair;
    settings.in = PipeEnd(0);
    settings.out = PipeEnd(1);
  }
  settings.telnet = telnet;
  settings.utf8 = utf8;
  platform::SerialPort port;
  std::string why;
  FUZZ_CHECK(port.Open(settings, why));

  std::string received;
  std::string echoed;
  bool sending = true;
  for (int idle = 0; idle < kIdleReads;) {
    const int answer = port.Receive();
    wire.nowMs += kDoorPaceMs;
    if (answer < 0) {
      ++idle;
      port.Status();
      continue;
    }
    idle = 0;
    FUZZ_CHECK(answer <= 0xFF);
    const uint8_t byte = static_cast<uint8_t>(answer);
    received.push_back(static_cast<char>(byte));
    if (!sending) continue;
    // A time-out or a lost line ends the door; nothing more goes out.
    const bool taken = port.SendBlock(&byte, 1) == 1 || port.Send(byte);
    if (!taken || !port.Carrier())
      sending = false;
    else
      echoed.push_back(static_cast<char>(byte));
  }
  const bool carrier = port.Status().carrier;
  port.Drain(wire.nowMs + 2000);
  port.Close();
  platform::Calls() = platform::RealLineCalls();

  FUZZ_CHECK(received.size() <= wire.in.size());
  if (!telnet && !utf8) FUZZ_CHECK(received == wire.in);
  if (wire.takes == SIZE_MAX && carrier && sending) FUZZ_CHECK(ClientData(telnet, utf8) == echoed);
  return 0;
}
