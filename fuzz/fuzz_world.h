// SPDX-License-Identifier: Apache-2.0
// What every fuzz target starts an input from: the platform's fakes
// installed, every kit variable at its start value, the program's end
// intercepted, and a scratch directory of its own as the current directory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <stdexcept>
#include <string_view>

#include "platform/fakes/fake_clock.h"
#include "platform/fakes/fake_keyboard.h"
#include "platform/fakes/fake_serial.h"
#include "platform/end/halt.h"

// One per input: the fakes live exactly as long as the input is run.
class FuzzWorld {
 public:
  FuzzWorld();
  ~FuzzWorld();
  FuzzWorld(const FuzzWorld&) = delete;
  FuzzWorld& operator=(const FuzzWorld&) = delete;

  // A remote caller on COM1 with time to spare, and the watch settled so
  // that its first minute is charged before the input runs.
  void RemoteCaller(bool ansi);

  platform::FakeClock clock;
  platform::FakeKeyboard keys;
  platform::FakeSerial line;

 private:
  std::string startDir_;
};

// The process's scratch directory (made on first use, removed at exit),
// absolute, without a trailing '/'.
const std::string& ScratchDir();
void WriteScratchFile(const std::string& name, std::string_view bytes);
std::string ReadScratchFile(const std::string& name);
void RemoveScratchFile(const std::string& name);

// How a run of the program under test ended.
constexpr int kReturned = -1;   // it came back
constexpr int kKeysRanOut = -2;  // it wanted a key the input did not give
template <typename Run>
int RunToEnd(Run run) {
  try {
    run();
  } catch (const platform::HaltCalled& halt) {
    return halt.code;
  } catch (const std::runtime_error&) {
    return kKeysRanOut;  // the fake keyboard's empty queue
  }
  return kReturned;
}

// A property that must hold: abort, which libFuzzer records as a crash.
[[noreturn]] void PropertyFailed(const char* what, const char* file, int line);
#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : PropertyFailed(#condition, __FILE__, __LINE__))

std::string_view Bytes(const uint8_t* data, size_t size);
