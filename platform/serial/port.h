// One COM port of the driver: its line, the codecs its settings ask for,
// the transmit and receive buffers of a FOSSIL, and the carrier.
#pragma once
#include <poll.h>

#include <cstdint>
#include <string>

#include "platform/serial/byte_queue.h"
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

  // The answers of services 01h, 02h and 03h.
  uint16_t Send(uint8_t byte);
  uint16_t Receive();
  uint16_t Status();
  // Service 0Fh: applies to a serial device only.
  void FlowControl(uint8_t bits);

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
  uint16_t StatusBits() const;
  // Time for the line's work, looking at the clock only now and then.
  bool ServiceDue();
  void Queue(uint8_t byte);
  void Decode(uint8_t byte);
  // The line's work: what waits goes out, what arrived comes in, DCD is read.
  void Service();
  void Flush();
  void Fill();
  void LoseCarrier();
  // Blocks until the line can take or give bytes, or the timeout.
  void AwaitLine(int timeoutMs);

  State state_ = State::Unopened;
  SerialLine line_;
  bool device_ = false;
  bool telnet_ = false;
  bool utf8_ = false;
  bool carrier_ = false;
  // A signal arrived while waiting for room: the program is ending, and
  // a full buffer must no longer hold it.
  bool interrupted_ = false;
  TelnetCodec telnetCodec_;
  Utf8ToCp437 utf8In_;
  int64_t lastService_ = 0;
  mutable bool lookAtClock_ = true;  // set by the wait, which is const
  int callsSinceLook_ = 0;
  int64_t lastProgress_ = 0;  // the line last took bytes, or the buffer filled from empty
  ByteQueue<4096> tx_;
  ByteQueue<2048> rx_;
};

}  // namespace platform
