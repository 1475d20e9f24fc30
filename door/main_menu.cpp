#include "door/main_menu.h"

#include "door/read_wall.h"
#include "door/write_entry.h"
#include "kit/base/caller.h"
#include "kit/base/exit_codes.h"
#include "kit/term/console.h"
#include "kit/term/text_routines.h"
#include "kit/term/watch.h"
#include "platform/clock/clock.h"
#include "platform/halt.h"
#include "wall/trim_wall.h"

char MainMenu() {
  ShowText(0, 15, 0, "Welcome to the Scrawlbox, ");
  ShowLine(0, 10, 0, VisibleText(ProperName(CallerInfo.UserName)));
  NewLine();
  ShowText(0, 1, 0, "Scrawlbox");
  ShowLine(0, 11, 0, " MAIN MENU");
  ShowLine(0, 9, 0, "-=-=-=-=-=-=-=-=-=-=-");
  ShowLine(0, 15, 0, "A)dd to the wall");
  ShowLine(0, 15, 0, "R)ead the wall");
  ShowLine(0, 15, 0, "Q)uit to BBS");
  NewLine();
  ShowLine(0, 7, 0, "Your Choice?");

  char key;
  do {
    key = UpCase(GetKey());
  } while (key != 'A' && key != 'E' && key != 'Q' && key != 'R');

  if (key == 'A') WriteEntry();
  if (key == 'R') ReadWall();
  return key;
}

void Goodbye() {
  ClearScreen();
  ShowLine(0, 13, 0, "Thanks for checking out the Scrawlbox!");
  ShowLine(0, 7, 0, "Now returning to " + VisibleText(CallerInfo.BbsName));
  ReleaseOldWall();
  platform::SystemClock().Delay(1000);
  platform::Halt(exitcode::kNormal);
}
