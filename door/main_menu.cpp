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
#include "wall/trim_wall.h"

char MainMenu() {
  ShowText(kWhite, "Welcome to the Scrawlbox, ");
  ShowLine(kLightGreen, VisibleText(ProperName(CallerInfo.UserName)));
  NewLine();
  ShowText(kBlue, "Scrawlbox");
  ShowLine(kLightCyan, " MAIN MENU");
  ShowLine(kLightBlue, "-=-=-=-=-=-=-=-=-=-=-");
  ShowLine(kWhite, "A)dd to the wall");
  ShowLine(kWhite, "R)ead the wall");
  ShowLine(kWhite, "Q)uit to BBS");
  NewLine();
  ShowLine(kLightGrey, "Your Choice?");

  // P pages the sysop; the menu's art is the sysop's, and does not say so.
  char key;
  do {
    key = UpCase(GetKey());
  } while (key != 'A' && key != 'E' && key != 'Q' && key != 'R' && !(key == 'P' && PageAllowed()));

  if (key == 'A') WriteEntry();
  if (key == 'R') ReadWall();
  if (key == 'P') PageSysop();
  return key;
}

void Goodbye() {
  ClearScreen();
  ShowLine(kLightMagenta, "Thanks for checking out the Scrawlbox!");
  ShowLine(kLightGrey, "Now returning to " + VisibleText(CallerInfo.BbsName));
  // The goodbye goes out to the caller and the sysop's screen (a delay
  // sends what waits first) before the wall a trim replaced is let go:
  // closing its last descriptor frees its blocks, which on a large wall
  // takes longer than the whole trim.
  platform::Clock& clock = platform::SystemClock();
  const uint64_t shown = clock.Milliseconds();
  clock.Delay(1);
  wall::ReleaseOldWall();
  const uint64_t spent = clock.Milliseconds() - shown;
  clock.Delay(spent < kLastWordsMs ? static_cast<unsigned>(kLastWordsMs - spent) : 0);
  platform::Halt(exitcode::kNormal);
}
