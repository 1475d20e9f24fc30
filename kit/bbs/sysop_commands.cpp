// SPDX-License-Identifier: Apache-2.0
#include "kit/bbs/sysop_commands.h"

#include "kit/base/exit_codes.h"
#include "kit/bbs/debug_log.h"
#include "kit/term/chat.h"
#include "kit/term/comm.h"
#include "kit/term/console.h"
#include "kit/term/watch.h"
#include "platform/clock/clock.h"
#include "platform/keyboard/keyboard.h"
#include "platform/screen/text_screen.h"

namespace kit {

namespace {

void ActOn(SysopAction action) {
  switch (action) {
    case SysopAction::kChat: RunChat(); break;
    case SysopAction::kHangUp: SysopHangUp(); break;
    default: break;  // the status line's keys act in the key wait
  }
}

}  // namespace

void InstallSysopCommands() {
  SetSysopCommandHandler(ActOn);
  platform::SetHotKeys(TakeSysopHotKey);
}

void SysopHangUp() {
  DebugLine("The sysop ended the visit (Alt-H)");
  if (platform::Screen().cursorCol > 1) NewLine();
  ShowLine(platform::kWhite, "The sysop has ended your visit.");
  platform::SystemClock().Delay(kLastWordsMs);
  // Nothing more reaches the line, as after a lost carrier.
  EndWithLineGone();
}

}  // namespace kit
