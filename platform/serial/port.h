// SPDX-License-Identifier: Apache-2.0
// One COM port of the driver: its line, the codecs its settings ask for,
// the transmit and receive buffers of a FOSSIL, and the carrier.
#pragma once
#include <poll.h>

#include <cstdint>
#include <string>

#include "platform/serial/byte_queue.h"
#include "platform/serial/driver.h"
#include "platform/serial/port_settings.h"
#include "platform/serial/line.h"
#include "platform/serial/telnet_codec.h"
#include "platform/serial/utf8_codec.h"

namespace platform {

class SerialPort {
 public:
  enum class State : uint8_t { Unopened, Open, Failed };
  State state() const { return state_; }

  // Opens the line; on failure the port stays failed, with the reason.
  bool Open(const PortSettings& settings, std::string& why);
  void MarkFailed() { state_ = State::Failed; }

  // The driver's calls on this port, as SerialDriver's.
  bool Send(uint8_t byte);
  int Receive();
  LineStatus Status();
  // Takes what fits of the block into the transmit buffer, sending as a
  // burst of single sends would.
  size_t SendBlock(const uint8_t* bytes, size_t count);
  // Applies to a serial device only.
  void FlowControl(bool rtsCts);
  bool Carrier();

  // As SerialDriver's, for this port's descriptors.
  int WaitDescriptors(pollfd* fds, int max) const;
  void OnReady(const pollfd* fds, int count);
  // Sends what is buffered until the monotonic time `deadlineMs`.
  void Drain(int64_t deadlineMs);

  void Restore() { RestoreSerialLine(line_); }
  void RestoreFromSignal() const { RestoreSerialLineFromSignal(line_); }
  // Restores, closes what was opened here and forgets the line.
  void Close();

 private:
  bool HasRoom() const;
  bool Stalled() const;
  LineStatus Answer() const;
  // Time for the line's work: the last was a tick ago.
  bool ServiceDue() const;
  void Queue(uint8_t byte);
  // After bytes were queued: the line's work when half the buffer waits
  // (unless the line just refused bytes) or when it is due.
  void AfterQueue();
  // One character of the door's, as the line's codecs have it.
  void Take(uint8_t byte);
  // Plain bytes straight into the buffer, at most `most`; how many.
  size_t TakePlain(const uint8_t* bytes, size_t count, size_t most);
  void Decode(uint8_t byte);
  // The first `count` of keys_, for the door.
  void TakeKeys(int count);
  // The line's work: what waits goes out, what arrived comes in, DCD is read.
  void Service();
  // One write and one read, each only where poll announced the line ready.
  void Flush();
  void Fill();
  void LoseCarrier();
  // Acts on a poll's answer for the line's descriptors; true when one of
  // them had an event.
  bool Handle(const pollfd* fds, int count);
  // Polls the line for at most `timeoutMs` (0: just a look), with the
  // signal pipe when `watchSignals`, and acts on the answer.
  bool Look(int timeoutMs, bool watchSignals);

  State state_ = State::Unopened;
  SerialLine line_;
  bool device_ = false;
  bool telnet_ = false;
  bool utf8_ = false;
  bool decodeKeys_ = false;  // what arrives goes through utf8In_
  bool carrier_ = false;
  // A signal arrived while waiting for room: the program is ending, and
  // a full buffer must no longer hold it.
  bool interrupted_ = false;
  // The line took less than it was offered, or had no room when poll
  // looked: no write until poll announces room or the next tick.
  bool refused_ = false;
  TelnetCodec telnetCodec_;
  Utf8ToCp437 utf8In_;
  uint8_t keys_[Utf8ToCp437::kMaxOut];
  int64_t lastService_ = 0;
  int64_t lastProgress_ = 0;  // the line last took bytes, or the buffer filled from empty
  ByteQueue<4096> tx_;
  ByteQueue<2048> rx_;
};

}  // namespace platform
