// SPDX-License-Identifier: Apache-2.0
#include "config/config_dialogs.h"

#include <string>

#include "config/field_editor.h"
#include "config/number_prompt.h"
#include "config/record/wall_config.h"
#include "config/window/text_window.h"
#include "config/window/text_window_console.h"

namespace editor {

namespace {

constexpr int kDialogTop = 20;
constexpr uint8_t kInterior = 15;  // white on black
constexpr uint8_t kFrame = 10;     // light green on black
constexpr int kTypeAnything = 1;

void EditValue(const ConfigField& field) {
  const FieldMember& member = field.member;
  if (member.kind == FieldKind::kNumber) {
    member.setNumber(config::WallConfig, ReadWholeNumber(field.prompt, member.low, member.high));
    return;
  }
  if (!field.prompt.empty()) window::WinWriteLn(field.prompt);
  std::string text = EditField(member.high, "", member.text(config::WallConfig), kTypeAnything).text;
  // The drop-file reader adds the separator itself.
  if (member.kind == FieldKind::kPath && !text.empty() && text.back() == '\\') text.pop_back();
  member.setText(config::WallConfig, text);
}

}  // namespace

std::span<const ConfigField> MenuItemFields(int item) {
  const std::span<const ConfigField> fields = ConfigFields();
  size_t first = 0;
  for (int n = 1; first < fields.size(); ++n) {
    size_t end = first + 1;
    while (end < fields.size() && fields[end].label == fields[first].label) ++end;
    if (n == item) return fields.subspan(first, end - first);
    first = end;
  }
  return {};
}

int SettingItemCount() {
  int count = 0;
  while (!MenuItemFields(count + 1).empty()) ++count;
  return count;
}

void EditMenuItem(std::span<const ConfigField> fields) {
  if (fields.empty()) return;
  const DialogWindow& window = fields.front().window;
  window::OpenWindow(kDialogTop, window.left, window.height, window.width, kInterior, kFrame,
                       window::frame::kDouble, 0, window::shadow::kNone, false);
  if (window.titlePosition != 0) window::FrameTitle(window.titlePosition, kInterior, window.title);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) window::WinClear();
    EditValue(fields[i]);
  }
  window::CloseWindow();
}

}  // namespace editor
