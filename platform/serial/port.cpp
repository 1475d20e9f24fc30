// SPDX-License-Identifier: Apache-2.0
#include "platform/serial/port.h"

#include <errno.h>

#include "platform/serial/line_calls.h"
#include "platform/serial/line.h"
#include "platform/end/signals.h"

namespace platform {
namespace {

// Room means room for the widest character (three bytes of UTF-8), beyond
// a reserve that only telnet answers may use.
constexpr size_t kWidestChar = 3;
constexpr size_t kTelnetReserve = 32;
// Half a buffer goes out at once; otherwise at most this often, so that a
// burst of characters costs a few writes and a lone echo goes out at once.
// A line that refused bytes is tried again only when poll announces room
// or at the next of these ticks, so that a slow line costs no calls per byte.
constexpr size_t kFlushAt = 2048;
constexpr int64_t kServiceMs = 20;
// How long a status call with a full buffer waits for the line, so that a
// sender polling for room does not spin on a slow modem.
constexpr int kStatusWaitMs = 50;
// A full buffer that the line took nothing from for this long is a
// transmit time-out.
constexpr int64_t kStallMs = 30000;
constexpr int kAwaitSliceMs = 1000;

// A descriptor that hung up or failed, whatever else poll says of it.
constexpr short kGone = POLLHUP | POLLERR | POLLNVAL;

int64_t Now() { return Calls().nowMs(); }

bool Transient(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

bool SerialPort::Open(const PortSettings& s, std::string& why) {
  if (!OpenSerialLine(s, line_, why)) {
    state_ = State::Failed;
    return false;
  }
  state_ = State::Open;
  device_ = s.kind == PortSettings::Kind::Device;
  telnet_ = s.telnet;
  utf8_ = s.utf8;
  decodeKeys_ = s.utf8 || s.utf8Keys;
  carrier_ = true;
  interrupted_ = false;
  refused_ = false;
  telnetCodec_ = TelnetCodec{};
  utf8In_ = Utf8ToCp437{s.utf8Keys ? Utf8ToCp437::Others::kCodePage437 : Utf8ToCp437::Others::kQuestionMark};
  tx_.Clear();
  rx_.Clear();
  lastProgress_ = Now();
  lastService_ = lastProgress_ - kServiceMs;  // the first call looks at the line
  if (telnet_) {
    uint8_t offer[6];
    int n = telnetCodec_.Offer(offer);
    for (int i = 0; i < n; ++i) tx_.Push(offer[i]);
  }
  return true;
}

void SerialPort::Close() {
  CloseSerialLine(line_);
  state_ = State::Unopened;
  carrier_ = false;
  tx_.Clear();
  rx_.Clear();
}

bool SerialPort::HasRoom() const { return tx_.Free() >= kTelnetReserve + kWidestChar; }

bool SerialPort::Stalled() const { return !tx_.Empty() && Now() - lastProgress_ >= kStallMs; }

LineStatus SerialPort::Answer() const {
  LineStatus status;
  status.dataReady = !rx_.Empty();
  // A gone line takes everything (and drops it); a stalled one is let
  // through to Send, which reports the time-out.
  status.roomToSend = !carrier_ || HasRoom() || Stalled() || interrupted_;
  status.allSent = tx_.Empty();
  status.carrier = carrier_;
  return status;
}

bool SerialPort::ServiceDue() const { return Now() - lastService_ >= kServiceMs; }

void SerialPort::Queue(uint8_t byte) {
  if (tx_.Empty()) lastProgress_ = Now();
  tx_.Push(byte);
}

// Inline: it runs for every character of a screen.
inline void SerialPort::AfterQueue() {
  if ((tx_.Size() >= kFlushAt && !refused_) || ServiceDue()) Service();
}

bool SerialPort::Send(uint8_t byte) {
  while (carrier_ && !HasRoom()) {
    // The program is ending: the byte is dropped, and no time-out answer
    // turns a hang-up's exit code into another.
    if (interrupted_) return true;
    int64_t left = kStallMs - (Now() - lastProgress_);
    if (left <= 0) return false;
    Look(static_cast<int>(left < kAwaitSliceMs ? left : kAwaitSliceMs), true);
  }
  if (!carrier_) return true;
  Take(byte);
  AfterQueue();
  return true;
}

void SerialPort::Take(uint8_t byte) {
  uint8_t wire[kWidestChar];
  int n = 1;
  if (utf8_)
    n = Cp437ToLine(byte, wire);
  else
    wire[0] = byte;
  for (int i = 0; i < n; ++i) {
    if (!telnet_) {
      Queue(wire[i]);
      continue;
    }
    uint8_t encoded[2];
    int m = TelnetCodec::Encode(wire[i], encoded);
    for (int j = 0; j < m; ++j) Queue(encoded[j]);
  }
}

size_t SerialPort::TakePlain(const uint8_t* bytes, size_t count, size_t most) {
  // As many as a byte at a time would find room for.
  const size_t reserve = kTelnetReserve + kWidestChar - 1;
  const size_t room = tx_.Free() > reserve ? tx_.Free() - reserve : 0;
  if (most > room) most = room;
  if (count > most) count = most;
  if (count > 0 && tx_.Empty()) lastProgress_ = Now();
  return tx_.Append(bytes, count);
}

size_t SerialPort::SendBlock(const uint8_t* bytes, size_t count) {
  // A gone line takes everything and drops it, as Send does.
  if (!carrier_) return count;
  const bool plain = !utf8_ && !telnet_;
  size_t taken = 0;
  // Half a buffer goes out at once, as it does byte by byte; once the line
  // has refused bytes, the rest only fills the buffer, and the sender's
  // wait for room waits for the line.
  bool lineTakes = !refused_;
  bool serviced = false;
  while (taken < count) {
    if (lineTakes && tx_.Size() >= kFlushAt) {
      const size_t before = tx_.Size();
      Service();
      serviced = true;
      if (!carrier_) return count;
      lineTakes = !refused_ && tx_.Size() < before;
      continue;
    }
    if (!HasRoom()) break;
    if (!plain) {
      Take(bytes[taken++]);
      continue;
    }
    const size_t most = lineTakes ? kFlushAt - tx_.Size() : tx_.Free();
    taken += TakePlain(bytes + taken, count - taken, most);
  }
  if (!serviced && ServiceDue()) Service();
  return taken;
}

int SerialPort::Receive() {
  if (rx_.Empty() && carrier_) Look(0, false);
  if (rx_.Empty()) return -1;
  return rx_.Pop();
}

LineStatus SerialPort::Status() {
  if (carrier_ && ServiceDue()) Service();
  if (carrier_ && !HasRoom() && !interrupted_) Look(kStatusWaitMs, true);
  return Answer();
}

bool SerialPort::Carrier() {
  // A wait that does not watch the line (a lock's) leaves it to this look.
  if (carrier_ && ServiceDue()) Service();
  return carrier_;
}

void SerialPort::FlowControl(bool rtsCts) {
  if (device_) SetDeviceFlowControl(line_, rtsCts);
}

void SerialPort::Service() {
  lastService_ = Now();
  // One look tells what may be written and what has arrived: nothing is
  // read that poll did not announce.
  if (!Look(0, false) && carrier_ && line_.modemLines && !DeviceCarrier(line_)) LoseCarrier();
}

void SerialPort::Flush() {
  if (!carrier_ || tx_.Empty()) return;
  const size_t offered = tx_.Size() < line_.writeBound ? tx_.Size() : line_.writeBound;
  ssize_t n = WriteLine(line_, tx_.Data(), offered);
  refused_ = n < static_cast<ssize_t>(offered);
  if (n > 0) {
    tx_.Consume(static_cast<size_t>(n));
    lastProgress_ = Now();
  } else if (n < 0 && !Transient(errno)) {
    LoseCarrier();  // EPIPE, ECONNRESET, EIO: the caller is gone
  }
}

void SerialPort::Fill() {
  if (!carrier_ || rx_.Free() == 0) return;
  uint8_t wire[512];
  size_t want = rx_.Free() < sizeof wire ? rx_.Free() : sizeof wire;
  ssize_t n = ReadLine(line_, wire, want);
  if (n == 0 || (n < 0 && !Transient(errno))) {
    LoseCarrier();  // end of file, a reset, or EIO from a hung-up terminal
    return;
  }
  // A read gives the door at most as many bytes as it brought, so all fit.
  for (ssize_t i = 0; i < n; ++i) Decode(wire[i]);
  if (decodeKeys_) TakeKeys(utf8In_.EndOfRead(keys_));
}

void SerialPort::Decode(uint8_t byte) {
  int b = byte;
  if (telnet_) {
    TelnetReply reply;
    b = telnetCodec_.Receive(byte, reply);
    // Answers may use the reserve; a client that floods requests without
    // reading loses the answers, not the door's output.
    if (reply.size > 0 && tx_.Free() >= static_cast<size_t>(reply.size))
      for (int i = 0; i < reply.size; ++i) Queue(reply.bytes[i]);
    if (b < 0) return;
  }
  if (decodeKeys_) {
    TakeKeys(utf8In_.Feed(static_cast<uint8_t>(b), keys_));
    return;
  }
  rx_.Push(static_cast<uint8_t>(b));
}

void SerialPort::TakeKeys(int count) {
  for (int i = 0; i < count; ++i) rx_.Push(keys_[i]);
}

void SerialPort::LoseCarrier() {
  carrier_ = false;
  tx_.Clear();
}

int SerialPort::WaitDescriptors(pollfd* fds, int max) const {
  if (state_ != State::Open || !carrier_) return 0;
  const short in = rx_.Free() > 0 ? POLLIN : 0;
  const short out = tx_.Empty() ? 0 : POLLOUT;
  if (line_.in == line_.out) {
    if (max < 1) return 0;
    fds[0] = pollfd{line_.in, static_cast<short>(in | out), 0};
    return 1;
  }
  if (max < 2) return 0;
  // Without events the descriptors are still watched for a hang-up.
  fds[0] = pollfd{line_.in, in, 0};
  fds[1] = pollfd{line_.out, out, 0};
  return 2;
}

void SerialPort::OnReady(const pollfd* fds, int count) {
  if (state_ == State::Open) Handle(fds, count);
}

bool SerialPort::Handle(const pollfd* fds, int count) {
  bool seen = false;
  for (int i = 0; i < count && carrier_; ++i) {
    const pollfd& p = fds[i];
    if (p.fd != line_.in && p.fd != line_.out) continue;
    if (p.fd == line_.out && (p.events & POLLOUT) && !(p.revents & POLLOUT)) refused_ = true;
    if (p.revents == 0) continue;
    seen = true;
    if (p.fd == line_.in && (p.revents & (POLLIN | kGone))) {
      // What arrived before a hang-up is still the caller's.
      Fill();
      if ((p.revents & kGone) && rx_.Free() == 0) LoseCarrier();
    }
    if (p.fd == line_.out && (p.revents & POLLOUT)) Flush();
    if (p.fd == line_.out && p.fd != line_.in && (p.revents & kGone)) LoseCarrier();
  }
  if (seen && carrier_ && line_.modemLines && !DeviceCarrier(line_)) LoseCarrier();
  return seen;
}

bool SerialPort::Look(int timeoutMs, bool watchSignals) {
  pollfd fds[3];
  int n = WaitDescriptors(fds, 2);
  if (n == 0) return false;
  const int signalAt = n;
  if (watchSignals && SignalWakeFd() >= 0) fds[n++] = pollfd{SignalWakeFd(), POLLIN, 0};
  int ready = Calls().poll(fds, static_cast<nfds_t>(n), timeoutMs);
  if (ready < 0) return false;
  if (ready == 0) {
    if (!tx_.Empty()) refused_ = true;
    return false;
  }
  if (signalAt < n && fds[signalAt].revents) {
    interrupted_ = true;
    CheckSignals();
  }
  return Handle(fds, signalAt);
}

void SerialPort::Drain(int64_t deadlineMs) {
  if (state_ != State::Open) return;
  for (;;) {
    if (!carrier_ || tx_.Empty()) return;
    const int64_t left = deadlineMs - Now();
    pollfd p{line_.out, POLLOUT, 0};
    const int wait = left <= 0 ? 0 : static_cast<int>(left < kAwaitSliceMs ? left : kAwaitSliceMs);
    int ready = Calls().poll(&p, 1, wait);
    if (ready > 0 && (p.revents & POLLOUT))
      Flush();
    else if (ready > 0 && (p.revents & kGone))
      LoseCarrier();
    if (left <= 0) return;
  }
}

}  // namespace platform
