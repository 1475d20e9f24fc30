// SPDX-License-Identifier: Apache-2.0
// The real driver on each kind of line: bytes both ways, carrier, and the
// lines given back as they were found.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/clock/clock.h"
#include "support/real_ports.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

class SerialLines : public RealPortsTest {
 protected:
  // A socket pair: the door's end as fd:N, the caller's end returned.
  int SocketLine(const char* options = "") {
    int sv[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    Keep(sv[0]);
    Keep(sv[1]);
    SetCom1("fd:" + std::to_string(sv[1]) + options);
    return sv[0];
  }

  // A pseudo-terminal: the slave's path, the master kept open.
  std::string Pty(int& master) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    return ptsname(master);
  }

  // The status of a driver that does not answer: room, carrier, nothing
  // waiting either way.
  static void ExpectNoAnswer(const LineStatus& status, const std::string& value) {
    EXPECT_FALSE(status.dataReady) << value;
    EXPECT_TRUE(status.roomToSend) << value;
    EXPECT_TRUE(status.allSent) << value;
    EXPECT_TRUE(status.carrier) << value;
  }

  // A TCP listener on the loopback; its port in `port`.
  int Listener(int& port) {
    int fd = Keep(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(listen(fd, 1), 0);
    socklen_t size = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    port = ntohs(a.sin_port);
    return fd;
  }
};

TEST_F(SerialLines, SocketCarriesBytesBothWays) {
  int caller = SocketLine();
  EXPECT_TRUE(Init());
  EXPECT_TRUE(Carrier());
  SendText(std::string("Hi\xff\r\n", 5));
  EXPECT_EQ(ReadPeer(caller, 5), std::string("Hi\xff\r\n", 5));
  WritePeer(caller, std::string("a\xff\0b", 4));
  EXPECT_EQ(ReceiveFor(2000, 4), std::string("a\xff\0b", 4));
  EXPECT_FALSE(Status().dataReady);
}

TEST_F(SerialLines, SocketPeerClosingLosesCarrierForGood) {
  int caller = SocketLine();
  EXPECT_TRUE(Init());
  WritePeer(caller, "bye");
  close(caller);
  ASSERT_TRUE(CarrierLostWithin(2000));
  // What the caller sent before hanging up is still there.
  EXPECT_EQ(ReceiveFor(100, 3), "bye");
  // Sends are dropped and never wait; the carrier stays lost.
  EXPECT_TRUE(Send('x'));
  const LineStatus status = Status();
  EXPECT_TRUE(status.roomToSend);
  EXPECT_FALSE(status.carrier);
  SystemClock().WaitForInput(30);
  EXPECT_FALSE(Carrier());
}

// The kit asks for the carrier at every check of its time, so asking makes
// no status call: the wait keeps it current, and where no wait has watched
// the line for a tick (as while the door waits for the wall's lock), the
// line is looked at once.
TEST_F(SerialLines, TheCarrierIsKeptByTheWaitOrLookedAtATickLaterWithoutOne) {
  for (bool throughTheWait : {true, false}) {
    SCOPED_TRACE(throughTheWait ? "through the wait" : "a tick later, no wait");
    ResetRealPorts();
    UseFakeTime();
    int caller = SocketLine();
    ASSERT_TRUE(Init());
    ASSERT_TRUE(Carrier());
    close(caller);
    if (throughTheWait)
      SystemClock().WaitForInput(1000);  // the hang-up ends it with no time passing
    else
      fakeNow += 25;
    EXPECT_FALSE(Carrier());
    EXPECT_FALSE(Status().carrier);
  }
}

TEST_F(SerialLines, SocketResetWhileSendingLosesCarrier) {
  int caller = SocketLine();
  EXPECT_TRUE(Init());
  shutdown(caller, SHUT_RDWR);
  SendText("after the hang-up");
  Fossil().Drain(100);
  EXPECT_TRUE(CarrierLostWithin(2000));
}

TEST_F(SerialLines, PipesCarryBytesAndLoseCarrierWhenEitherEndCloses) {
  for (bool readerCloses : {false, true}) {
    ResetRealPorts();
    int toDoor[2];
    int fromDoor[2];
    ASSERT_EQ(pipe(toDoor), 0);
    ASSERT_EQ(pipe(fromDoor), 0);
    SetCom1("fd:" + std::to_string(toDoor[0]) + ":" + std::to_string(fromDoor[1]));
    EXPECT_TRUE(Init());
    SendText("out");
    EXPECT_EQ(ReadPeer(fromDoor[0], 3), "out");
    WritePeer(toDoor[1], "in");
    EXPECT_EQ(ReceiveFor(2000, 2), "in");
    if (readerCloses) {
      close(fromDoor[0]);
      SendText("lost");
      Fossil().Drain(100);
      close(toDoor[1]);
    } else {
      close(toDoor[1]);
      close(fromDoor[0]);
    }
    EXPECT_TRUE(CarrierLostWithin(2000)) << (readerCloses ? "reader closed" : "writer closed");
    ResetRealPorts();
    close(toDoor[0]);
    close(fromDoor[1]);
  }
}

TEST_F(SerialLines, PipeEndsMustFaceTheRightWay) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  Keep(p[0]);
  Keep(p[1]);
  SetCom1("fd:" + std::to_string(p[1]) + ":" + std::to_string(p[0]));
  EXPECT_FALSE(Init());
}

TEST_F(SerialLines, PtyDeviceIsRawWithCarrierUntilTheMasterHangsUp) {
  int master = -1;
  SetCom1(Pty(master));
  termios before;
  ASSERT_EQ(tcgetattr(master, &before), 0);
  EXPECT_TRUE(Init());
  termios during;
  ASSERT_EQ(tcgetattr(master, &during), 0);
  EXPECT_FALSE(during.c_lflag & (ECHO | ICANON | ISIG));
  // No DCD on a pty: the carrier holds while the other side is open.
  EXPECT_TRUE(Carrier());
  // LF stays LF (no output processing), CR stays CR (no input mapping).
  SendText("a\nb");
  EXPECT_EQ(ReadPeer(master, 3), "a\nb");
  WritePeer(master, "\r\x03");
  EXPECT_EQ(ReceiveFor(2000, 2), "\r\x03");
  close(master);
  EXPECT_TRUE(CarrierLostWithin(2000));
}

// A modem's carrier is its DCD line, which no wait sees drop: it is read
// when the line is looked at, once a tick at most.
int dcd = TIOCM_CAR;
int modemReads = 0;
int ModemBits(int, int* bits) {
  ++modemReads;
  *bits = dcd;
  return 0;
}

TEST_F(SerialLines, ADevicesCarrierIsItsDcdReadOnceATick) {
  UseFakeTime();
  Calls().modemBits = ModemBits;
  dcd = TIOCM_CAR;
  int master = -1;
  SetCom1(Pty(master));
  Keep(master);
  ASSERT_TRUE(Init());
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(Carrier());
  modemReads = 0;
  dcd = 0;
  EXPECT_TRUE(Carrier());  // within the tick the line is not asked again
  EXPECT_EQ(modemReads, 0);
  fakeNow += 25;
  EXPECT_FALSE(Carrier());
  EXPECT_EQ(modemReads, 1);
  EXPECT_FALSE(Status().carrier);
  dcd = TIOCM_CAR;  // a carrier lost stays lost
  fakeNow += 25;
  EXPECT_FALSE(Carrier());
}

TEST_F(SerialLines, PtyDeviceModeIsGivenBackAtExit) {
  int master = -1;
  SetCom1(Pty(master));
  Keep(master);
  termios before;
  ASSERT_EQ(tcgetattr(master, &before), 0);
  ASSERT_TRUE(Init());
  // The port's own request for RTS/CTS is harmless on a pty.
  Fossil().FlowControl(0, true);
  Fossil().Restore();
  termios after;
  ASSERT_EQ(tcgetattr(master, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
}

TEST_F(SerialLines, StdioTerminalIsRawWhileOpenAndRestoredAtExit) {
  int master = -1;
  std::string slavePath = Pty(master);
  Keep(master);
  int slave = Keep(open(slavePath.c_str(), O_RDWR | O_NOCTTY));
  ASSERT_GE(slave, 0);
  termios before;
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  // Standard input and output become the pty for the length of the test;
  // the checks wait until they are back.
  std::fflush(stdout);
  int savedIn = dup(0);
  int savedOut = dup(1);
  dup2(slave, 0);
  dup2(slave, 1);
  SetCom1("stdio");
  const bool init = Init();
  termios during;
  tcgetattr(slave, &during);
  SendText("hello");
  Fossil().Drain(1000);
  Fossil().Restore();
  termios after;
  tcgetattr(slave, &after);
  const int flagsAfter = fcntl(0, F_GETFL);
  dup2(savedIn, 0);
  dup2(savedOut, 1);
  close(savedIn);
  close(savedOut);

  EXPECT_TRUE(SerialUsesStdio());
  EXPECT_TRUE(init);
  EXPECT_FALSE(during.c_lflag & (ECHO | ICANON));
  EXPECT_EQ(ReadPeer(master, 5), "hello");
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_FALSE(flagsAfter & O_NONBLOCK);
}

TEST_F(SerialLines, InheritedDescriptorKeepsItsFlags) {
  SocketLine();
  const int fd = atoi(getenv("FOSSIL_COM1") + 3);
  const int before = fcntl(fd, F_GETFL);
  ASSERT_FALSE(before & O_NONBLOCK);
  // Flow control alone, as kit start-up asks it, leaves the line untouched.
  Fossil().FlowControl(0, true);
  EXPECT_EQ(fcntl(fd, F_GETFL), before);
  // The BBS shares the descriptor's flags: the door bounds its calls
  // instead of making it non-blocking.
  ASSERT_TRUE(Init());
  SendText("hello");
  EXPECT_EQ(fcntl(fd, F_GETFL), before);
  Fossil().Restore();
  EXPECT_EQ(fcntl(fd, F_GETFL), before);
}

TEST_F(SerialLines, TcpWithTelnetOffersCharacterModeAndSpeaksTelnet) {
  int port = 0;
  int listener = Listener(port);
  SetCom1("tcp:127.0.0.1:" + std::to_string(port) + ",telnet");
  ASSERT_TRUE(Init());
  int bbs = Keep(accept(listener, nullptr, nullptr));
  ASSERT_GE(bbs, 0);
  EXPECT_EQ(ReadPeer(bbs, 6), "\xff\xfb\x01\xff\xfb\x03");
  SendText("A\xff" "B");
  EXPECT_EQ(ReadPeer(bbs, 4), "A\xff\xff" "B");
  EXPECT_EQ(SendBlock("C\xff" "D"), 3u);
  EXPECT_EQ(ReadPeer(bbs, 4), "C\xff\xff" "D");
  // Enter split across two reads is still one CR; a refused option is
  // answered; a doubled 255 arrives once.
  WritePeer(bbs, "x\r");
  EXPECT_EQ(ReceiveFor(2000, 2), "x\r");
  WritePeer(bbs, std::string("\n\xff\xfd\x18y\xff\xff", 7));
  EXPECT_EQ(ReceiveFor(2000, 2), "y\xff");
  EXPECT_EQ(ReadPeer(bbs, 3), "\xff\xfc\x18");
  close(bbs);
  EXPECT_TRUE(CarrierLostWithin(2000));
}

TEST_F(SerialLines, Utf8OverTelnetTranslatesBothWays) {
  int caller = SocketLine(",telnet,utf8");
  ASSERT_TRUE(Init());
  EXPECT_EQ(ReadPeer(caller, 6), "\xff\xfb\x01\xff\xfb\x03");
  SendText("\xb0\xdb" "a\x1b[0m");
  EXPECT_EQ(ReadPeer(caller, 11), "\xe2\x96\x91\xe2\x96\x88" "a\x1b[0m");
  EXPECT_EQ(SendBlock("\xdb\xff" "b"), 3u);
  EXPECT_EQ(ReadPeer(caller, 6), "\xe2\x96\x88\xc2\xa0" "b");  // 255 is a no-break space
  // A character split across reads still arrives whole.
  WritePeer(caller, "caf\xc3");
  EXPECT_EQ(ReceiveFor(300, 3), "caf");
  WritePeer(caller, "\xa9\xe2\x82\xac\r\n");
  EXPECT_EQ(ReceiveFor(2000, 3), "\x82?\r");
}

// One line for callers of both kinds behind a BBS that converts only what
// the door sends: their keys arrive as code page 437, and what the door
// sends stays code page 437.
TEST_F(SerialLines, Utf8KeysTakesUtf8AndCodePage437CallersAlikeAndSendsCodePage437) {
  int caller = SocketLine(",utf8keys");
  ASSERT_TRUE(Init());
  SendText("Caf\x82 \xdb");
  EXPECT_EQ(ReadPeer(caller, 6), "Caf\x82 \xdb");
  for (const char* typed : {"Caf\x82 \x81n\x8b\r", "Caf\xc3\xa9 \xc3\xbcn\xc3\xaf\r"}) {
    WritePeer(caller, typed);
    EXPECT_EQ(ReceiveFor(2000, 9), "Caf\x82 \x81n\x8b\r") << typed;
  }
  // A code-page-437 letter that could start a UTF-8 character is not held
  // back for the next key.
  WritePeer(caller, "\xe1");
  EXPECT_EQ(ReceiveFor(2000, 1), "\xe1");
}

// A port that cannot be opened is a driver that does not answer, and says
// why once the program ends.
TEST_F(SerialLines, UnopenablePortIsNoDriverButAnswersRoomAndCarrier) {
  int closedPort = 0;
  close(Listener(closedPort));
  const std::string values[] = {"/nonexistent", "/dev/null", "fd:987", "bogus",
                                "tcp:127.0.0.1:" + std::to_string(closedPort)};
  for (const std::string& value : values) {
    ResetRealPorts();
    SetCom1(value);
    EXPECT_FALSE(Init()) << value;
    EXPECT_FALSE(Init()) << value;  // asked again, still no driver
    EXPECT_TRUE(Send('x')) << value;
    EXPECT_EQ(SendBlock("dropped"), 7u) << value;
    ExpectNoAnswer(Status(), value);
    EXPECT_TRUE(Carrier()) << value;
    EXPECT_EQ(Fossil().Receive(0), -1) << value;
    testing::internal::CaptureStderr();
    Fossil().Restore();
    Fossil().Restore();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("COM1 (FOSSIL_COM1=" + value + "): "), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line, once: " << said;
  }
}

TEST_F(SerialLines, AnInheritedDescriptorOfAFileOrDirectoryIsNoLineAndIsNotWritten) {
  TempDir dir;
  WriteBytes("scrawl.dat", "the wall\n");
  const int wall = Keep(open("scrawl.dat", O_RDWR));
  const int directory = Keep(open(".", O_RDONLY | O_DIRECTORY));
  const int null = Keep(open("/dev/null", O_RDWR));
  const struct {
    std::string value;
    const char* why;  // empty: a line
  } cases[] = {
      {"fd:" + std::to_string(wall), "is a regular file, no line"},
      {"fd:" + std::to_string(wall) + ",telnet", "is a regular file, no line"},
      {"fd:" + std::to_string(directory) + ":" + std::to_string(null), "is a directory, no line"},
      {"fd:" + std::to_string(null), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ResetRealPorts();
    SetCom1(c.value);
    const bool line = Init();
    EXPECT_EQ(line, *c.why == '\0');
    SendBlock("\xff\xfb\x01\x1b[2J the title");
    testing::internal::CaptureStderr();
    Fossil().Restore();
    std::string said = testing::internal::GetCapturedStderr();
    if (!line) {
      EXPECT_NE(said.find(c.why), std::string::npos) << said;
    }
  }
  EXPECT_EQ(ReadBytes("scrawl.dat"), "the wall\n");
}

TEST_F(SerialLines, PortsBeyondCom4DoNotAnswer) {
  EXPECT_FALSE(Init(4));
  ExpectNoAnswer(Status(7), "COM8");
  EXPECT_TRUE(Fossil().Carrier(7));
}

}  // namespace
}  // namespace platform
