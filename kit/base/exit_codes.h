// SPDX-License-Identifier: Apache-2.0
// The program's exit codes, the errorlevels the BBS sees. A failed file
// operation ends with its DOS run-time error code instead.
#pragma once

namespace kit {

// How long the last words (the goodbye, the sysop's hang-up) stand before
// the door ends: BBSes clear the caller's screen, or stop relaying the
// door's output, the moment the door has ended.
constexpr unsigned kLastWordsMs = 1000;

namespace exitcode {
constexpr int kNormal = 0;       // quit through the menu; also no FOSSIL
constexpr int kCarrierLost = 1;  // also a hang-up signal
constexpr int kTimeUp = 2;
constexpr int kIdle = 3;
constexpr int kNoDropFile = 4;
constexpr int kBadDirectory = 6;
constexpr int kTransmitTimeout = 7;
}  // namespace exitcode

}  // namespace kit
