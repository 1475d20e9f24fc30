// SPDX-License-Identifier: Apache-2.0
#include "door/main_menu.h"

#include "door/page_sysop.h"
#include "door/read_wall.h"
#include "door/write_entry.h"
#include "kit/base/caller.h"
#include "kit/base/exit_codes.h"
#include "kit/term/console.h"
#include "kit/term/text_routines.h"
#include "kit/term/watch.h"
#include "platform/clock/clock.h"
#include "platform/end/halt.h"
#include "platform/text/shown_text.h"
#include "wall/trim_wall.h"

namespace door {

char MainMenu() {
  kit::ShowText(platform::kWhite, "Welcome to the Scrawlbox, ");
  kit::ShowLine(platform::kLightGreen, platform::VisibleText(kit::ProperName(kit::CallerInfo.UserName)));
  kit::NewLine();
  kit::ShowText(platform::kBlue, "Scrawlbox");
  kit::ShowLine(platform::kLightCyan, " MAIN MENU");
  kit::ShowLine(platform::kLightBlue, "-=-=-=-=-=-=-=-=-=-=-");
  kit::ShowLine(platform::kWhite, "A)dd to the wall");
  kit::ShowLine(platform::kWhite, "R)ead the wall");
  kit::ShowLine(platform::kWhite, "Q)uit to BBS");
  kit::NewLine();
  kit::ShowLine(platform::kLightGrey, "Your Choice?");

  // P pages the sysop; the menu's art is the sysop's, and does not say so.
  char key;
  do {
    key = platform::UpCase(kit::GetKey());
  } while (key != 'A' && key != 'E' && key != 'Q' && key != 'R' && !(key == 'P' && PageAllowed()));

  if (key == 'A') WriteEntry();
  if (key == 'R') ReadWall();
  if (key == 'P') PageSysop();
  return key;
}

void Goodbye() {
  kit::ClearScreen();
  kit::ShowLine(platform::kLightMagenta, "Thanks for checking out the Scrawlbox!");
  kit::ShowLine(platform::kLightGrey, "Now returning to " + platform::VisibleText(kit::CallerInfo.BbsName));
  // The goodbye goes out to the caller and the sysop's screen (a delay
  // sends what waits first) before the wall a trim replaced is let go:
  // closing its last descriptor frees its blocks, which on a large wall
  // takes longer than the whole trim.
  platform::Clock& clock = platform::SystemClock();
  const uint64_t shown = clock.Milliseconds();
  clock.Delay(1);
  wall::ReleaseOldWall();
  const uint64_t spent = clock.Milliseconds() - shown;
  clock.Delay(spent < kit::kLastWordsMs ? static_cast<unsigned>(kit::kLastWordsMs - spent) : 0);
  platform::Halt(kit::exitcode::kNormal);
}

}  // namespace door
