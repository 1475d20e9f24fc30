// SPDX-License-Identifier: Apache-2.0
// The sysop's configuration editor: edits "scrawl.cfg" in the current
// directory, full screen on the terminal it is started on, or from the
// shell with --show and --set.
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "config/config_editor.h"
#include "config/config_fields.h"
#include "config/config_settings.h"
#include "config/record/wall_config.h"
#include "config/window/text_window_console.h"
#include "platform/files/files.h"
#include "platform/files/trusted_path.h"
#include "platform/end/halt.h"
#include "platform/host/host_terminal.h"
#include "platform/start/platform_start.h"
#include "platform/text/shown_text.h"
#include "tools/options/tool_options.h"

namespace editor {
namespace {

constexpr char kProgram[] = "scrawlcfg";

// Where the usage's words begin after the commands, and the column a
// word of the settings' list may not pass.
constexpr size_t kHelpIndent = 38;
constexpr size_t kHelpWidth = 83;

// The settings from their table, each with a number's range, wrapped
// between settings.
std::string HelpText() {
  std::string text =
      "usage: scrawlcfg                      edit scrawl.cfg here, full screen\n"
      "       scrawlcfg --show               print its settings as name: value lines\n"
      "       scrawlcfg --set NAME=VALUE ... change settings and save (";
  size_t column = text.size() - text.rfind('\n') - 1;
  const std::span<const ConfigField> fields = ConfigFields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldMember& member = fields[i].member;
    std::string word(fields[i].name);
    if (member.kind == FieldKind::kNumber) word += " " + std::to_string(member.low) + ".." + std::to_string(member.high);
    word += i + 1 == fields.size() ? ")" : ",";
    if (i > 0 && column + 1 + word.size() > kHelpWidth) {
      text += "\n" + std::string(kHelpIndent, ' ');
      column = kHelpIndent;
    } else if (i > 0) {
      text += ' ';
      ++column;
    }
    text += word;
    column += word.size();
  }
  return text +
         "\n"
         "       scrawlcfg --help | --version\n"
         "Without a scrawl.cfg it begins from the installed sample (share/scrawlbox/scrawl.cfg).\n";
}

void Say(const std::string& line) { std::fprintf(stderr, "%s: %s\n", kProgram, line.c_str()); }

// The record to work on: the file here, else the sample, else zeros.
void LoadOrBegin() {
  if (platform::CanOpenForReading(config::kConfigFileName)) {
    config::LoadConfig();
    return;
  }
  const std::string sample = config::SampleConfigPath();
  if (!sample.empty()) {
    config::LoadConfigFrom(sample);
    Say("no scrawl.cfg here: beginning from the sample " + sample);
  } else {
    Say("no scrawl.cfg here and no sample found: beginning from zeros");
  }
}

int Show() {
  LoadOrBegin();
  std::fputs(SettingsText(config::WallConfig).c_str(), stdout);
  return 0;
}

// All or nothing: one value refused leaves the file as it was.
int Set(int count, char** assignments) {
  if (count == 0) return tooloptions::RefuseUsage(kProgram, "--set needs NAME=VALUE");
  LoadOrBegin();
  for (int i = 0; i < count; ++i) {
    const std::string reason = SetSetting(config::WallConfig, assignments[i]);
    if (!reason.empty()) {
      Say(reason + "; nothing was saved");
      return tooloptions::kExitUsage;
    }
  }
  config::SaveConfig();
  std::puts("Scrawlbox configuration updated.");
  for (const std::string& line : ConfigWarnings(config::WallConfig)) std::puts(line.c_str());
  return 0;
}

}  // namespace
}  // namespace editor

int main(int argc, char** argv) {
  if (argc > 1) {
    const char* option = argv[1];
    if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
      std::fputs(editor::HelpText().c_str(), stdout);
      return 0;
    }
    if (std::strcmp(option, "--version") == 0) {
      std::fputs(tooloptions::VersionText(editor::kProgram).c_str(), stdout);
      return 0;
    }
    if (std::strcmp(option, "--show") == 0 && argc == 2) {
      platform::UseHomeOfCurrentDirectory();
      return editor::Show();
    }
    if (std::strcmp(option, "--set") == 0) {
      platform::UseHomeOfCurrentDirectory();
      return editor::Set(argc - 2, argv + 2);
    }
    return tooloptions::RefuseUsage(editor::kProgram, std::strcmp(option, "--show") == 0
                                                          ? std::string("--show takes nothing after it")
                                                          : "unknown option " + platform::VisibleText(option));
  }
  // A node directory of another member is not edited in, before the screen
  // is taken.
  platform::UseHomeOfCurrentDirectory();
  platform::StartPlatform(true);
  if (!platform::HostTerminalActive()) {
    // Without a terminal no key could ever come: say so rather than wait.
    std::fputs("scrawlcfg: start it on the sysop's terminal; it edits scrawl.cfg full screen "
               "(or use --show and --set)\n",
               stderr);
    return 1;
  }
  editor::StartEditorEnds();
  editor::RunConfigEditor();
  window::WinWriteLn("Scrawlbox configuration updated.");
  editor::ShowConfigWarnings();
  platform::Halt(0);
}
