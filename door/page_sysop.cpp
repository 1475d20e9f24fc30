// SPDX-License-Identifier: Apache-2.0
#include "door/page_sysop.h"

#include <string>

#include "kit/base/caller.h"
#include "kit/term/console.h"
#include "kit/term/status.h"
#include "kit/term/text_routines.h"
#include "kit/term/watch.h"
#include "platform/clock/clock.h"
#include "platform/speaker.h"
#include "platform/start/platform_start.h"

namespace door {

namespace {

constexpr uint64_t kPageEveryMs = 60 * 1000;
constexpr uint64_t kPageLastsMs = 5 * 1000;
constexpr unsigned kBellGapMs = 300;

bool paged = false;
uint64_t pagedAtMs = 0;

void Ring() {
  for (int i = 0; i < 3; ++i) {
    if (i > 0) platform::SystemClock().Delay(kBellGapMs);
    platform::Sound(800, 200);
  }
}

// Until the page has lasted its time, or the sysop's Alt-C has run a chat.
void AwaitTheSysop() {
  platform::Clock& clock = platform::SystemClock();
  const uint64_t end = clock.Milliseconds() + kPageLastsMs;
  for (;;) {
    const bool chatAsked = kit::PendingSysopCommand() == kit::SysopAction::kChat;
    kit::CheckTime();
    if (chatAsked) return;
    const uint64_t now = clock.Milliseconds();
    if (now >= end) return;
    const uint64_t left = end - now;
    const unsigned toSecond = clock.MsToNextSecond();
    clock.WaitForInput(left < toSecond ? static_cast<unsigned>(left) : toSecond);
  }
}

}  // namespace

bool PageAllowed() { return !paged || platform::SystemClock().Milliseconds() - pagedAtMs >= kPageEveryMs; }

void PageSysop() {
  paged = true;
  pagedAtMs = platform::SystemClock().Milliseconds();
  kit::ShowLine(platform::kYellow, "Paging the sysop...");
  const std::string notice = "Page: " + kit::ProperName(kit::CallerInfo.UserName);
  kit::StatusLine.note = notice;
  if (kit::Console.statusOn) kit::ShowStatus();
  platform::NoticeToMonitors(notice);
  Ring();
  AwaitTheSysop();
  kit::StatusLine.note = "";
  if (kit::Console.statusOn) kit::ShowStatus();
}

}  // namespace door
