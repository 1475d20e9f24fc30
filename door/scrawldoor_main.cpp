// SPDX-License-Identifier: Apache-2.0
// The graffiti-wall door, started by the BBS.
#include "door/door_flow.h"
#include "door/door_help.h"
#include "door/log_line.h"
#include "platform/files/trusted_path.h"
#include "platform/start/platform_start.h"
#include "tools/options/tool_options.h"

int main(int argc, char** argv) {
  if (door::AnswersHelpOrVersion(argc, argv)) return 0;
  if (door::AsksForLogLine(argc, argv)) return door::LogLine(argc, argv);
  if (door::RefusesUnknownOption(argc, argv)) return tooloptions::kExitUsage;
  // Nothing is made or read in a node directory the home does not vouch for.
  platform::UseHomeOfCurrentDirectory();
  // A sysop may watch the door's local screen even where it has no console.
  platform::OfferConsoleSocket();
  door::RunDoor(argc, argv);
}
