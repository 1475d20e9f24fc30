// SPDX-License-Identifier: Apache-2.0
#include "door/door_flow.h"

#include "config/record/wall_config.h"
#include "door/main_menu.h"
#include "door/wall_busy.h"
#include "kit/base/exit_codes.h"
#include "kit/bbs/dropfile.h"
#include "kit/bbs/show_file.h"
#include "kit/bbs/startup.h"
#include "kit/term/comm.h"
#include "kit/term/console.h"
#include "kit/term/input.h"
#include "kit/term/status.h"
#include "kit/term/text_routines.h"
#include "platform/end/halt.h"
#include "platform/host/host_terminal.h"
#include "wall/trim_wall.h"

namespace door {

namespace {

constexpr const char* kTitle = "Scrawlbox Graffitti Door";
constexpr const char* kCredit = "Scrawlbox 1.0 - a graffiti wall for your callers";

}  // namespace

const kit::DropFileType& DropFileAskedFor(int argc, char** argv) {
  return argc > 1 ? kit::DropFileTypeAskedFor(argv[1]) : kit::DefaultDropFileType();
}

void RunDoor(int argc, char** argv) {
  kit::KitStartup();
  config::LoadConfig();
  kit::ReadDropFile(config::WallConfig.DropPath.View(), DropFileAskedFor(argc, argv),
                    {config::WallConfig.BbsName.View(), config::WallConfig.SysopName.View()});
  kit::Console.statusOn = true;
  kit::StatusLine.top[4] = kTitle;
  kit::StatusLine.bottom[4] = kCredit;
  kit::SetColor(platform::kWhite);
  kit::ClearScreen();
  kit::ShowFile(0, 0, 0, "scrawl", "");
  kit::NewLine();
  // A line that does not answer brings no key. Where the BBS handed it
  // over (a file passed as the line, say), the caller it was meant to carry
  // is not there, and a key at the sysop's terminal would only hold the
  // node: the door ends at once, as it does without that terminal. A port
  // the driver cannot open keeps the title's prompt for the sysop there.
  const bool answers = kit::FossilPresent();
  if (answers || (platform::HostTerminalActive() && !kit::LineHandedOver()))
    kit::PressAnyKey("Press any key...", platform::kLightGreen);
  kit::ClearScreen();
  if (!answers) {
    // To the local screen only, never to the caller.
    kit::LocalWrite("FOSSIL not there!\r\n");
    platform::Halt(kit::exitcode::kNormal);
  }
  for (char key = 0; key != 'Q';) {
    key = MainMenu();
    kit::ClearScreen();
  }
  wall::TrimWall(config::WallConfig.MaxEntries, kCallerLockWatch);
  Goodbye();
}

}  // namespace door
