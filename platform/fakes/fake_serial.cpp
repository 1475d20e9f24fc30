// SPDX-License-Identifier: Apache-2.0
#include "platform/fakes/fake_serial.h"

#include "platform/clock/clock.h"
#include "platform/fakes/fake_clock.h"

namespace platform {

void FakeSerial::Receive(std::string_view bytes, uint64_t atMs) {
  for (char c : bytes) input_.push_back(Timed{static_cast<uint8_t>(c), atMs});
}

bool FakeSerial::Available() const {
  if (input_.empty()) return false;
  auto* fake = dynamic_cast<FakeClock*>(&SystemClock());
  return !fake || input_.front().atMs <= fake->Elapsed();
}

size_t FakeSerial::CountCalls(uint8_t ah) const {
  size_t n = 0;
  for (const Call& c : calls) n += (c.ah == ah);
  return n;
}

void FakeSerial::Int14(Int14Regs& r) {
  calls.push_back(Call{r.ah(), r.al(), r.dx, r.cx});
  switch (r.ah()) {
    case fossil::kInitExtended:
      r.ax = answers1C ? kFossilSignature : 0x1C00;
      return;
    case fossil::kInit:
      r.ax = answers04 ? kFossilSignature : 0x0400;
      return;
    case fossil::kSend:
      sent.push_back(static_cast<char>(r.al()));
      if (carrierDropsAfter >= 0 && sent.size() >= static_cast<size_t>(carrierDropsAfter)) carrier = false;
      r.ax = sendTimesOut ? fossil::kTimeout : 0;
      return;
    case fossil::kSendBlock: {
      size_t take = room ? r.cx : 0;
      if (blockTakes >= 0 && take > static_cast<size_t>(blockTakes)) take = static_cast<size_t>(blockTakes);
      // A line that is gone takes nothing more.
      size_t taken = 0;
      for (; taken < take && carrier; ++taken) {
        sent.push_back(static_cast<char>(r.esdi[taken]));
        if (carrierDropsAfter >= 0 && sent.size() >= static_cast<size_t>(carrierDropsAfter)) carrier = false;
      }
      r.ax = static_cast<uint16_t>(taken);
      return;
    }
    case fossil::kReceive:
      if (Available()) {
        r.ax = input_.front().byte;
        input_.pop_front();
      } else {
        r.ax = 0;
      }
      return;
    case fossil::kStatus:
      r.ax = static_cast<uint16_t>((Available() ? fossil::kDataReady : 0) |
                                   (room ? fossil::kRoomToSend : 0) | (carrier ? fossil::kCarrier : 0));
      return;
    default:
      r.ax = 0;
      return;
  }
}

}  // namespace platform
