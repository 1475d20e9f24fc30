// SPDX-License-Identifier: Apache-2.0
// The program's end with the real driver: what waits is sent, the line is
// given back as it was found, and a port that could not be opened says why.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/end/halt.h"
#include "platform/end/signals.h"
#include "support/real_ports.h"

namespace platform {
namespace {

// A line as a BBS hands it over: the door's descriptors, which the test's
// copies share the file description of (for a terminal named by its path,
// the BBS's own descriptors), and the caller's end.
struct SharedLine {
  std::string name;
  std::string value;  // FOSSIL_COM1 in the door
  int door[2] = {-1, -1};
  int caller = -1;
  bool stdio = false;  // the door's standard input and output
};

class SerialExit : public RealPortsTest {
 protected:
  int Pty(int& slave) {
    int master = Keep(posix_openpt(O_RDWR | O_NOCTTY));
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    slave = Keep(open(ptsname(master), O_RDWR | O_NOCTTY));
    return master;
  }

  // Every kind of line whose descriptors the door shares with the BBS.
  std::vector<SharedLine> SharedLines() {
    std::vector<SharedLine> lines;
    int sv[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    SharedLine socketLine{"socket", "fd:" + std::to_string(Keep(sv[1])), {sv[1], sv[1]}, Keep(sv[0])};
    lines.push_back(socketLine);
    int toDoor[2];
    int fromDoor[2];
    EXPECT_EQ(pipe(toDoor), 0);
    EXPECT_EQ(pipe(fromDoor), 0);
    Keep(toDoor[1]);
    Keep(fromDoor[0]);
    lines.push_back(SharedLine{"pipes",
                               "fd:" + std::to_string(Keep(toDoor[0])) + ":" + std::to_string(Keep(fromDoor[1])),
                               {toDoor[0], fromDoor[1]},
                               fromDoor[0]});
    int slave = -1;
    int master = Pty(slave);
    lines.push_back(SharedLine{"pty as fd:N", "fd:" + std::to_string(slave), {slave, slave}, master});
    master = Pty(slave);
    lines.push_back(SharedLine{"pty on stdio", "stdio", {slave, slave}, master, true});
    // Opened by its path, the BBS's terminal is a description of the door's
    // own; `door` holds the BBS's.
    master = Pty(slave);
    lines.push_back(SharedLine{"pty by its path", ptsname(master), {slave, slave}, master});
    return lines;
  }

  // In a child: the line opened as the door opens it.
  static void OpenInChild(const SharedLine& line) {
    if (line.stdio) {
      dup2(line.door[0], 0);
      dup2(line.door[1], 1);
    }
    setenv("FOSSIL_COM1", line.value.c_str(), 1);
    InterceptHalt(false);
    InstallSignalHandlers();
    if (!Fossil().Initialise(0)) _exit(98);
  }

  // In a child: sends until the line and the driver's buffer are full.
  static void FillLine() {
    while (Fossil().Status(0).roomToSend) Fossil().Send(0, 'x');
  }

  // Waits for the child's exit at most `ms`; its status, or -1.
  static int ExitWithin(pid_t child, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) return status;
      usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
  }

  // Blocks until the caller's end has bytes to read.
  static bool CallerHasBytes(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) == 1 && (p.revents & POLLIN);
  }
};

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
    bool ok = Fossil().Initialise(0) && !Fossil().Initialise(1);
    for (char c : std::string(3000, 'x')) Fossil().Send(0, static_cast<uint8_t>(c));
    Fossil().Send(0, '!');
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

// A write that would block is caught by a watchdog, so that a line that
// stopped reading shows as its own exit code instead of as a hang.
constexpr int kWriteBlocked = 42;
void WriteBlocked(int) { _exit(kWriteBlocked); }
void Watch(bool on) {
  itimerval t = {};
  t.it_value.tv_usec = on ? 300000 : 0;
  setitimer(ITIMER_REAL, &t, nullptr);
}
ssize_t WatchedWrite(int fd, const void* data, size_t size) {
  Watch(true);
  ssize_t n = write(fd, data, size);
  Watch(false);
  return n;
}
ssize_t WatchedSend(int fd, const void* data, size_t size, int flags) {
  Watch(true);
  ssize_t n = send(fd, data, size, flags);
  Watch(false);
  return n;
}

TEST_F(SerialExit, ACallerThatStopsReadingNeverBlocksAWriteAndASignalStillEndsTheDoor) {
  std::vector<SharedLine> lines = SharedLines();
  std::vector<pid_t> doors;
  for (const SharedLine& line : lines) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      OpenInChild(line);
      signal(SIGALRM, WriteBlocked);
      Calls().write = WatchedWrite;
      Calls().send = WatchedSend;
      FillLine();
      for (;;) Fossil().Send(0, 'x');  // waits for room
    }
    doors.push_back(child);
  }
  for (const SharedLine& line : lines) ASSERT_TRUE(CallerHasBytes(line.caller, 5000)) << line.name;
  // Each caller takes a few bytes now and then, so that its line has a
  // little room when the door looks, then stops reading for good.
  const size_t sips[] = {1, 17, 100, 700};
  for (int round = 0; round < 60; ++round) {
    usleep(10000);
    for (const SharedLine& line : lines) {
      char buf[700];
      if (CallerHasBytes(line.caller, 0)) {
        ASSERT_GT(read(line.caller, buf, sips[round % 4]), 0) << line.name;
      }
    }
  }
  usleep(200000);
  for (pid_t child : doors) kill(child, SIGTERM);
  for (size_t i = 0; i < lines.size(); ++i) {
    int status = ExitWithin(doors[i], 10000);
    ASSERT_TRUE(WIFEXITED(status)) << lines[i].name << ": " << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << lines[i].name;
  }
}

TEST_F(SerialExit, ADoorKilledMidScreenLeavesTheBbsDescriptorsAsTheyWere) {
  for (const SharedLine& line : SharedLines()) {
    SCOPED_TRACE(line.name);
    const int before[2] = {fcntl(line.door[0], F_GETFL), fcntl(line.door[1], F_GETFL)};
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      OpenInChild(line);
      FillLine();
      for (;;) Fossil().Send(0, 'x');
    }
    ASSERT_TRUE(CallerHasBytes(line.caller, 5000));
    // While the door runs, and once it is killed without a chance to
    // restore anything, the descriptions are as the BBS made them.
    EXPECT_EQ(fcntl(line.door[0], F_GETFL), before[0]);
    EXPECT_EQ(fcntl(line.door[1], F_GETFL), before[1]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(fcntl(line.door[0], F_GETFL), before[0]);
    EXPECT_EQ(fcntl(line.door[1], F_GETFL), before[1]);
    EXPECT_FALSE(before[1] & O_NONBLOCK);
  }
}

TEST_F(SerialExit, OtherDeadlySignalsEndTheDoorWithTheLineRestored) {
  struct Case {
    int sig;
    bool ignoredByTheBbs;
    int exitCode;  // -1: the door goes on
  } cases[] = {
      {SIGQUIT, false, 128 + SIGQUIT}, {SIGUSR1, false, 128 + SIGUSR1}, {SIGUSR2, false, 128 + SIGUSR2},
      {SIGALRM, false, 128 + SIGALRM}, {SIGXCPU, false, 128 + SIGXCPU},
      // Ignored where the door was started stays ignored; SIGXFSZ always
      // is, so that a file at its size limit is a write error.
      {SIGQUIT, true, -1},             {SIGXFSZ, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.sig) + std::string(c.ignoredByTheBbs ? ", ignored by the BBS" : ""));
    int slave = -1;
    int master = Pty(slave);
    termios before;
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.ignoredByTheBbs) signal(c.sig, SIG_IGN);
      OpenInChild(SharedLine{"", "stdio", {slave, slave}, master, true});
      Fossil().Send(0, '>');
      for (;;) {
        CheckSignals();
        SystemClock().WaitForInput(100);
      }
    }
    ASSERT_TRUE(CallerHasBytes(master, 5000));  // raw by now
    termios during;
    ASSERT_EQ(tcgetattr(slave, &during), 0);
    ASSERT_FALSE(during.c_lflag & ECHO);
    kill(child, c.sig);
    int status = ExitWithin(child, c.exitCode < 0 ? 500 : 5000);
    if (c.exitCode < 0) {
      EXPECT_EQ(status, -1) << "the door ended";
      continue;
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    termios after;
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
  }
}

}  // namespace
}  // namespace platform
