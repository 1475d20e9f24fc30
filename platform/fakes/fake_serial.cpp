// SPDX-License-Identifier: Apache-2.0
#include "platform/fakes/fake_serial.h"

#include <cstdio>

#include "platform/clock/clock.h"
#include "platform/fakes/fake_clock.h"

namespace platform {
namespace {

const char* const kNames[] = {"initialise", "send", "block", "receive", "status", "flow"};

}  // namespace

void FakeSerial::CallerSends(std::string_view bytes, uint64_t atMs) {
  for (char c : bytes) input_.push_back(Timed{static_cast<uint8_t>(c), atMs});
}

bool FakeSerial::Available() const {
  if (input_.empty()) return false;
  auto* fake = dynamic_cast<FakeClock*>(&SystemClock());
  return !fake || input_.front().atMs <= fake->Elapsed();
}

size_t FakeSerial::Count(Name name) const {
  size_t n = 0;
  for (const Call& c : calls) n += (c.name == name);
  return n;
}

std::string FakeSerial::Trace() const {
  std::string text;
  for (const Call& c : calls) {
    char word[32];
    const char* name = kNames[static_cast<int>(c.name)];
    const char* space = text.empty() ? "" : " ";
    if (c.name == Name::kSend)
      std::snprintf(word, sizeof word, "%s%s:%d=%02X", space, name, c.port, c.value);
    else if (c.name == Name::kSendBlock || c.name == Name::kFlowControl)
      std::snprintf(word, sizeof word, "%s%s:%d=%d", space, name, c.port, c.value);
    else
      std::snprintf(word, sizeof word, "%s%s:%d", space, name, c.port);
    text += word;
  }
  return text;
}

void FakeSerial::Sent(uint8_t byte) {
  sent.push_back(static_cast<char>(byte));
  if (carrierDropsAfter >= 0 && sent.size() >= static_cast<size_t>(carrierDropsAfter)) carrier = false;
}

bool FakeSerial::Initialise(int port) {
  calls.push_back(Call{Name::kInitialise, port});
  return present;
}

bool FakeSerial::Send(int port, uint8_t byte) {
  calls.push_back(Call{Name::kSend, port, byte});
  Sent(byte);
  return !sendTimesOut;
}

size_t FakeSerial::SendBlock(int port, const uint8_t* bytes, size_t count) {
  calls.push_back(Call{Name::kSendBlock, port, static_cast<int>(count)});
  size_t take = room ? count : 0;
  if (blockTakes >= 0 && take > static_cast<size_t>(blockTakes)) take = static_cast<size_t>(blockTakes);
  // A line that is gone takes nothing more.
  size_t taken = 0;
  for (; taken < take && carrier; ++taken) Sent(bytes[taken]);
  return taken;
}

int FakeSerial::Receive(int port) {
  calls.push_back(Call{Name::kReceive, port});
  if (!Available()) return -1;
  const uint8_t byte = input_.front().byte;
  input_.pop_front();
  return byte;
}

LineStatus FakeSerial::Status(int port) {
  calls.push_back(Call{Name::kStatus, port});
  return LineStatus{Available(), room, true, carrier};
}

void FakeSerial::FlowControl(int port, bool rtsCts) {
  calls.push_back(Call{Name::kFlowControl, port, rtsCts ? 1 : 0});
}

}  // namespace platform
