// SPDX-License-Identifier: Apache-2.0
#include "config/config_fields.h"

#include <limits>
#include <type_traits>
#include <utility>

#include "config/window/text_window.h"
#include "platform/text/shown_text.h"

namespace editor {

namespace {

template <auto Member>
std::string_view TextOf(const config::WallConfigRecord& config) {
  return (config.*Member).View();
}
template <auto Member>
void SetTextOf(config::WallConfigRecord& config, std::string_view text) {
  config.*Member = text;  // cut at the capacity, as the record keeps it
}
template <auto Member>
int32_t NumberOf(const config::WallConfigRecord& config) {
  return config.*Member;
}
template <auto Member>
void SetNumberOf(config::WallConfigRecord& config, int32_t number) {
  using Number = std::remove_reference_t<decltype(config.*Member)>;
  config.*Member = static_cast<Number>(number);
}

// A text member: up to its capacity.
template <auto Member>
constexpr FieldMember Text(FieldKind kind = FieldKind::kText) {
  using Stored = std::remove_reference_t<decltype(std::declval<config::WallConfigRecord&>().*Member)>;
  return {kind, 0, static_cast<int32_t>(Stored::kCapacity), TextOf<Member>, SetTextOf<Member>, nullptr, nullptr};
}

// A number member: the whole range of its type.
template <auto Member>
constexpr FieldMember Number() {
  using Stored = std::remove_reference_t<decltype(std::declval<config::WallConfigRecord&>().*Member)>;
  return {FieldKind::kNumber, std::numeric_limits<Stored>::min(), std::numeric_limits<Stored>::max(), nullptr,
          nullptr, NumberOf<Member>, SetNumberOf<Member>};
}

namespace title = window::title;

constexpr DialogWindow kNamesWindow = {10, 4, 60, title::kBottomCentre,
                                       // What the two names are for, since a drop file usually brings its own.
                                       "[ Shown to callers when the drop file names none ]"};

constexpr ConfigField kConfigFields[] = {
    {"SysopName", Text<&config::WallConfigRecord::SysopName>(), "System Information  ", kNamesWindow,
     "Please enter your name as sysop.", "", 0},
    {"BbsName", Text<&config::WallConfigRecord::BbsName>(), "System Information  ", kNamesWindow,
     "Please enter your BBS name.", "", 0},
    {"SysopLevel", Number<&config::WallConfigRecord::SysopLevel>(), "Sysop Security Level",
     {10, 3, 60, title::kTopCentre, "[ Please enter your sysop security level ]"}, " -> ",
     "every caller may erase", 2},
    {"DropPath", Text<&config::WallConfigRecord::DropPath>(FieldKind::kPath), "Dropfile Path       ",
     {5, 3, 70, title::kTopCentre, "[ Enter the path to your DORINFOx.DEF or DOOR.SYS file ]"}, "", "", 0},
    {"MaxEntries", Number<&config::WallConfigRecord::MaxEntries>(), "Max Wall Entries    ", {10, 4, 60, 0, ""},
     "Please enter the maximum number of entries to keep: > ", "the wall is emptied each time a caller quits", 1},
};

}  // namespace

std::span<const ConfigField> ConfigFields() { return kConfigFields; }

const ConfigField* FindConfigField(std::string_view name) {
  for (const ConfigField& field : kConfigFields)
    if (platform::SameIgnoringCase(name, field.name)) return &field;
  return nullptr;
}

std::string ConfigFieldNames() {
  std::string names;
  const size_t count = std::size(kConfigFields);
  for (size_t i = 0; i < count; ++i)
    names += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + std::string(kConfigFields[i].name);
  return names;
}

std::string_view LabelWords(const ConfigField& field) {
  const size_t end = field.label.find_last_not_of(' ');
  return field.label.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

}  // namespace editor
