#include "platform/serial.h"

namespace platform {
namespace {

// Until a port is configured: a driver that does not answer. Sends are
// dropped, status reports room and carrier, nothing is ever received.
class NoDriver : public SerialDriver {
 public:
  void Int14(Int14Regs& r) override {
    switch (r.ah()) {
      case fossil::kStatus:
        r.ax = fossil::kRoomToSend | fossil::kCarrier;
        return;
      default:
        r.ax = 0;
        return;
    }
  }
};

}  // namespace

SerialDriver& RealPorts() {
  static NoDriver driver;
  return driver;
}

}  // namespace platform
