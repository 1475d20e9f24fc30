// SPDX-License-Identifier: Apache-2.0
#include "kit/base/caller.h"

namespace kit {

CallerRecord CallerInfo;

void ResetCallerInfo() { CallerInfo = CallerRecord{}; }

void SetNodeNumber(CallerRecord& caller, int32_t node) {
  if (node < 1 || node > 999) return;
  std::string text = std::to_string(node);
  // Only a single digit is padded: 7 becomes "07", while 42 and 120 stay as they are.
  if (text.size() < 2) text.insert(0, 1, '0');
  caller.NodeNumber = text;
}

}  // namespace kit
