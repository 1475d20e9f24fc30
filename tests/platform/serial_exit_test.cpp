// The program's end with the real driver: what waits is sent, the line is
// given back as it was found, and a port that could not be opened says why.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "platform/halt.h"
#include "platform/signals.h"
#include "support/real_ports.h"

using namespace platform;

namespace {

using SerialExit = RealPortsTest;

TEST_F(SerialExit, HaltDrainsRestoresAndReportsTheUnopenablePort) {
  int master = Keep(posix_openpt(O_RDWR | O_NOCTTY));
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = Keep(open(ptsname(master), O_RDWR | O_NOCTTY));
  termios before;
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  Keep(err[0]);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(err[1], 2);
    setenv("FOSSIL_COM1", "stdio", 1);
    setenv("FOSSIL_COM2", "/nonexistent", 1);
    InterceptHalt(false);
    bool ok = CallFossil(fossil::kInit, 0, 0).ax == kFossilSignature &&
              CallFossil(fossil::kInit, 0, 1).ax != kFossilSignature;
    for (char c : std::string(3000, 'x')) CallFossil(fossil::kSend, static_cast<uint8_t>(c), 0);
    CallFossil(fossil::kSend, '!', 0);
    Halt(ok ? 3 : 99);
  }
  close(err[1]);
  std::string line = ReadPeer(master, 3001, 5000);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(line, std::string(3000, 'x') + "!");
  termios after;
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_FALSE(fcntl(slave, F_GETFL) & O_NONBLOCK);
  std::string said = ReadPeer(err[0], 1000, 2000);
  EXPECT_EQ(said.find("COM2 (FOSSIL_COM2=/nonexistent): cannot open /nonexistent: "), 0u) << said;
}

TEST_F(SerialExit, SignalDuringAStalledSendEndsPromptlyWithItsCode) {
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  Keep(sv[0]);
  Keep(sv[1]);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("FOSSIL_COM1", ("fd:" + std::to_string(sv[1])).c_str(), 1);
    InterceptHalt(false);
    InstallSignalHandlers();
    while (CallFossil(fossil::kStatus, 0, 0).ax & fossil::kRoomToSend) CallFossil(fossil::kSend, 'x', 0);
    kill(getpid(), SIGTERM);
    CallFossil(fossil::kSend, 'x', 0);  // waits for room until the signal is seen
    _exit(99);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  // The drain at exit is bounded; the transmit time-out's bound is not waited.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
