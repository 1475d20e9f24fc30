// SPDX-License-Identifier: Apache-2.0
// The kit's start-up: the steps run in the order the door relies on, each
// kept even where Linux makes it trivial, so that the order stays visible.
#include "kit/bbs/startup.h"

#include <string>

#include "kit/base/caller.h"
#include "kit/bbs/debug_log.h"
#include "kit/bbs/drop_conversions.h"
#include "kit/bbs/dropfile.h"
#include "kit/bbs/error_log.h"
#include "kit/bbs/sysop_commands.h"
#include "kit/bbs/verify_dir.h"
#include "kit/term/comm.h"
#include "kit/term/console.h"
#include "kit/term/input.h"
#include "kit/term/status.h"
#include "kit/term/text_routines.h"
#include "kit/term/video.h"
#include "kit/term/watch.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/end/halt.h"
#include "platform/host/console_socket.h"
#include "platform/serial/driver.h"
#include "platform/start/platform_start.h"
#include "platform/text/shown_text.h"

namespace kit {

namespace {

bool EnvironmentSaysOn(const char* name) { return platform::SaysOn(platform::GetEnv(name)); }

// Who is on, for a monitor's greeting and the list of running nodes.
platform::ConsoleCaption CallerCaption() {
  static std::string name;
  name = ProperName(CallerInfo.UserName.View());
  return platform::ConsoleCaption{name, CallerInfo.TimeLeft};
}

}  // namespace

KitEnvironment ReadKitEnvironment() {
  KitEnvironment environment;
  environment.noOutputWait = EnvironmentSaysOn("OUTBUFF");
  environment.virur = platform::GetEnv("VIRUR");
  environment.debug = EnvironmentSaysOn("QV_DEBUG");
  environment.node = platform::GetEnv("QV_NODE");
  environment.callerOnLine = EnvironmentSaysOn("QV_REMOTE");
  environment.eightBit = EnvironmentSaysOn("QV_8BIT");
  environment.consoleSocket = platform::SameIgnoringCase(platform::GetEnv("QV_CONSOLE"), "SOCKET");
  environment.errorLog = platform::GetEnv("QV_ERRORLOG");
  environment.errorCopy = platform::GetEnv("QV_ERRORCOPY");
  return environment;
}

void SetKitStartValues(const KitEnvironment& environment) {
  ResetCallerInfo();
  if (!environment.node.empty()) SetNodeNumber(CallerInfo, ConvertNumber(environment.node).value);
  ResetVideo();
  ResetConsoleState();
  ResetComm(CommSettings{.noOutputWait = environment.noOutputWait});
  ResetStatus();
  ResetWatch();
  ResetInput(environment.eightBit);
  ResetDropFile(environment.callerOnLine);
  InstallSysopCommands();
  SwitchDebugLog(environment.debug);
}

void KitStartup() {
  const KitEnvironment environment = ReadKitEnvironment();
  SetProgramDirectory(platform::ProgramDir());
  CallerInfo.NodeNumber = std::string_view("01");
  SwitchDebugLog(false);
  CallerInfo.BbsName = std::string_view();
  CallerInfo.SysopName = std::string_view();

  // The local screen: the sysop's terminal, unless the caller's line is
  // standard input and output (standard error is then the caller's screen)
  // or the BBS gave the door a terminal nobody watches (QV_CONSOLE=socket):
  // the screen is then offered on the console socket. A wrapper that names
  // the error log (QV_ERRORLOG) knows that standard error is not the sysop's;
  // one that does not know asks for a copy there (QV_ERRORCOPY).
  const bool stdioLine = platform::SerialUsesStdio();
  platform::StartPlatform(!stdioLine && !environment.consoleSocket);
  if (stdioLine || !environment.errorLog.empty())
    StartErrorLog(environment.errorLog, stdioLine);
  else
    StartErrorCopy(environment.errorCopy);
  platform::SetConsoleCaption(CallerCaption);

  if (!environment.noOutputWait) SetFlowControl();
  if (!environment.virur.empty()) VerifyDir(environment.virur);

  SetKitStartValues(environment);
  CallerInfo.StartDate = DateText();
  CallerInfo.StartTime = TimeText();
  platform::SetExitProc(KitExitHandler);

  // Here DOS would get its sharing retry count when SHARE is loaded; Linux
  // has no SHARE, and the file layer opens every file deny-none.

  if (environment.debug) {
    ShowLocalLine(platform::kWhite, "Debugging Log enabled - ERROR" + CallerInfo.NodeNumber.Str() + "Log");
    platform::SystemClock().Delay(300);
  }
}

}  // namespace kit
