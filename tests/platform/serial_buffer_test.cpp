// SPDX-License-Identifier: Apache-2.0
// The transmit buffer of the real driver: gathered writes, room, the
// drain through the platform's wait, and the transmit time-out.
#include <sys/socket.h>
#include <unistd.h>

#include "platform/clock/clock.h"
#include "support/real_ports.h"

namespace platform {
namespace {

// What the driver asks of a socket line.
int sends = 0;
int receives = 0;
int polls = 0;
int modemReads = 0;
LineCalls::PollCall countedPoll = nullptr;
ssize_t CountedSend(int fd, const void* data, size_t size, int flags) {
  ++sends;
  return RealLineCalls().send(fd, data, size, flags);
}
ssize_t CountedRecv(int fd, void* data, size_t size, int flags) {
  ++receives;
  return RealLineCalls().recv(fd, data, size, flags);
}
int CountedPoll(pollfd* fds, nfds_t count, int timeoutMs) {
  ++polls;
  return countedPoll(fds, count, timeoutMs);
}
int CountedModemBits(int fd, int* bits) {
  ++modemReads;
  return RealLineCalls().modemBits(fd, bits);
}
// Counts from here on, the poll in use (real or passing fake time) kept.
void CountLineCalls() {
  Calls().send = CountedSend;
  Calls().recv = CountedRecv;
  Calls().modemBits = CountedModemBits;
  if (Calls().poll != CountedPoll) {
    countedPoll = Calls().poll;
    Calls().poll = CountedPoll;
  }
  sends = receives = polls = modemReads = 0;
}

class SerialBuffer : public RealPortsTest {
 protected:
  // A socket pair with small kernel buffers, so that the line fills soon.
  int SmallSocketLine() {
    int sv[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    int size = 4096;
    setsockopt(sv[1], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    setsockopt(sv[0], SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    Keep(sv[0]);
    Keep(sv[1]);
    SetCom1("fd:" + std::to_string(sv[1]));
    return sv[0];
  }

  // Sends byte by byte while the status reports room; returns how many
  // were taken.
  static size_t FillUntilNoRoom() {
    size_t sent = 0;
    while (Status().roomToSend && sent < 10000000) {
      Send(static_cast<uint8_t>('a' + sent % 26));
      ++sent;
    }
    return sent;
  }
};

TEST_F(SerialBuffer, ThousandCharactersCostAFewCallsAndNoReadOfNothing) {
  UseFakeTime();  // a burst shorter than the flush interval, on any machine
  int caller = SmallSocketLine();
  ASSERT_TRUE(Init());
  CountLineCalls();
  std::string text;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(Status().roomToSend);
    text += static_cast<char>('A' + i % 26);
    Send(static_cast<uint8_t>(text.back()));
  }
  Fossil().Drain(1000);
  EXPECT_LE(sends + polls, 6);
  EXPECT_EQ(receives, 0);    // nothing arrived, so nothing is read
  EXPECT_EQ(modemReads, 0);  // a socket has no modem lines to read
  EXPECT_EQ(ReadPeer(caller, 1000), text);
}

TEST_F(SerialBuffer, ASlowLineCostsNoCallsPerByte) {
  UseFakeTime();
  int caller = SmallSocketLine();
  ASSERT_TRUE(Init());
  // The kernel's buffer and the driver's are full, as on a slow line.
  FillUntilNoRoom();
  CountLineCalls();
  // The caller takes a little at a time and the door sends what finds room:
  // the line takes its bytes in runs, with a few calls for each.
  size_t sent = 0;
  std::string got;
  for (int round = 0; round < 40; ++round) {
    char buf[512];
    ssize_t n = recv(caller, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) got.append(buf, static_cast<size_t>(n));
    for (int i = 0; i < 1000 && Status().roomToSend; ++i, ++sent) Send('z');
  }
  ASSERT_GT(sent, 10000u);
  EXPECT_LE(sends + polls, static_cast<int>(sent / 100)) << sends << " sends, " << polls << " polls";
  EXPECT_EQ(receives, 0);
}

TEST_F(SerialBuffer, ARunOfBlocksWaitsInTheBufferForTheNextTickAndGoesOutInOneWrite) {
  UseFakeTime();
  int caller = SmallSocketLine();
  ASSERT_TRUE(Init());
  Send('<');  // the first send on a quiet line goes out at once
  CountLineCalls();
  // A screen's runs within the flush interval wait in the buffer...
  std::string runs;
  for (int i = 0; i < 50; ++i) {
    runs += "run ";
    ASSERT_EQ(SendBlock("run "), 4u);
  }
  EXPECT_EQ(sends, 0);
  // ...and the first call once it has passed sends them all.
  fakeNow += 25;
  SendBlock("end");
  EXPECT_EQ(sends, 1);
  EXPECT_EQ(ReadPeer(caller, 1 + runs.size() + 3), "<" + runs + "end");
}

TEST_F(SerialBuffer, EchoAfterAPauseGoesOutAtOnce) {
  int caller = SmallSocketLine();
  ASSERT_TRUE(Init());
  usleep(30000);
  Send('k');
  char c = 0;
  // No drain and no wait: the byte is on the line already.
  EXPECT_EQ(recv(caller, &c, 1, MSG_DONTWAIT), 1);
  EXPECT_EQ(c, 'k');
}

TEST_F(SerialBuffer, FullBufferReportsNoRoomAndDrainsThroughTheWait) {
  int caller = SmallSocketLine();
  ASSERT_TRUE(Init());
  const size_t sent = FillUntilNoRoom();
  // No room only once the driver's own buffer is all but full.
  ASSERT_GE(sent, 4000u);
  EXPECT_FALSE(Status().roomToSend);
  EXPECT_TRUE(Carrier());
  // The caller reads; only the platform's wait moves the buffer on.
  std::string got;
  for (int pass = 0; pass < 2000 && got.size() < sent; ++pass) {
    char buf[8192];
    ssize_t n = recv(caller, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) got.append(buf, static_cast<size_t>(n));
    SystemClock().WaitForInput(10);
  }
  ASSERT_EQ(got.size(), sent);
  for (size_t i = 0; i < sent; ++i) ASSERT_EQ(got[i], static_cast<char>('a' + i % 26)) << i;
  const LineStatus status = Status();
  EXPECT_TRUE(status.roomToSend);
  EXPECT_TRUE(status.allSent);
}

TEST_F(SerialBuffer, StalledLineTimesOutAfterTheBoundAndKeepsCarrier) {
  UseFakeTime();
  SmallSocketLine();
  ASSERT_TRUE(Init());
  FillUntilNoRoom();
  const int64_t stalledAt = fakeNow;
  // A sender that polls for room is let through once the bound has passed,
  // and the send reports the time-out.
  while (!Status().roomToSend) ASSERT_LT(fakeNow - stalledAt, 60000);
  EXPECT_FALSE(Send('z'));
  EXPECT_GE(fakeNow - stalledAt, 25000);
  EXPECT_TRUE(Carrier());
}

TEST_F(SerialBuffer, CallerHangingUpDuringAFullBufferDropsWhatWaits) {
  int caller = SmallSocketLine();
  ASSERT_TRUE(Init());
  FillUntilNoRoom();
  close(caller);
  EXPECT_TRUE(Send('z'));  // no time-out
  EXPECT_FALSE(Carrier());
  const LineStatus status = Status();
  EXPECT_TRUE(status.roomToSend);
  EXPECT_TRUE(status.allSent);
  EXPECT_FALSE(status.carrier);
}

TEST_F(SerialBuffer, ABlockTakesWhatFitsAndEverythingTakenArrivesInOrder) {
  int caller = SmallSocketLine();
  ASSERT_TRUE(Init());
  std::string text;
  for (int i = 0; i < 60000; ++i) text += static_cast<char>('a' + i % 26);
  // The line and the buffer fill: the block is taken only in part, and
  // then there is no room, as after sends one by one.
  const size_t first = SendBlock(text);
  ASSERT_GE(first, 4000u);
  ASSERT_LT(first, text.size());
  EXPECT_FALSE(Status().roomToSend);
  EXPECT_EQ(SendBlock(text.substr(first)), 0u);
  // As the caller reads, the rest is taken in the blocks that follow.
  std::string got;
  size_t taken = first;
  for (int pass = 0; pass < 20000 && got.size() < text.size(); ++pass) {
    if (taken < text.size() && Status().roomToSend) taken += SendBlock(text.substr(taken));
    char buf[8192];
    ssize_t n = recv(caller, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) got.append(buf, static_cast<size_t>(n));
    if (taken == text.size()) Fossil().Drain(0);
  }
  EXPECT_EQ(taken, text.size());
  EXPECT_TRUE(got == text) << got.size() << " of " << text.size() << " bytes arrived";
}

TEST_F(SerialBuffer, ALineThatIsGoneTakesAWholeBlockAndDropsIt) {
  int caller = SmallSocketLine();
  ASSERT_TRUE(Init());
  FillUntilNoRoom();
  close(caller);
  Send('z');  // finds the hang-up
  EXPECT_EQ(SendBlock("never sent"), 10u);
  EXPECT_FALSE(Carrier());
}

TEST_F(SerialBuffer, WaitWatchesForRoomOnlyWhileBytesWait) {
  SmallSocketLine();
  ASSERT_TRUE(Init());
  pollfd fds[4];
  ASSERT_EQ(Fossil().WaitDescriptors(fds, 4), 1);
  EXPECT_EQ(fds[0].events, POLLIN);
  UseFakeTime();  // no flush by time from here on
  Send('a');
  Send('b');
  ASSERT_EQ(Fossil().WaitDescriptors(fds, 4), 1);
  EXPECT_EQ(fds[0].events, POLLIN | POLLOUT);
  Fossil().Drain(100);
  ASSERT_EQ(Fossil().WaitDescriptors(fds, 4), 1);
  EXPECT_EQ(fds[0].events, POLLIN);
}

}  // namespace
}  // namespace platform
