// SPDX-License-Identifier: Apache-2.0
#include "config/config_settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "config/config_fields.h"
#include "config/number_prompt.h"
#include "platform/text/cp437.h"

namespace editor {

namespace {

std::string Utf8Of(std::string_view cp437) {
  std::string text;
  char glyph[3];
  for (char c : cp437) text.append(glyph, static_cast<size_t>(platform::Cp437ToUtf8(static_cast<uint8_t>(c), glyph)));
  return text;
}

// The character of `utf8` that starts at `i`, in UTF-8 as it must be
// written (the shortest form, no surrogates, nothing past U+10FFFF), with
// `i` moved past it; false where the bytes there are no such character,
// with `whole` false when they only end too soon.
bool NextCharacter(std::string_view utf8, size_t& i, char32_t& c, bool& whole) {
  whole = true;
  const uint8_t lead = static_cast<uint8_t>(utf8[i]);
  const int more = lead < 0x80 ? 0 : lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2
                   : lead >= 0xF0 && lead <= 0xF4                  ? 3
                                                                   : -1;
  if (more < 0) return false;
  c = more == 0 ? lead : lead & (0x3F >> more);
  for (int k = 1; k <= more; ++k) {
    if (i + k >= utf8.size()) {
      whole = false;
      return false;
    }
    const uint8_t next = static_cast<uint8_t>(utf8[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    c = (c << 6) | (next & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (c < kLeast[more] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
  i += static_cast<size_t>(more) + 1;
  return true;
}

// The text as code page 437, as the editor's field would hold it; empty
// when taken, else the reason. Bytes that are no UTF-8 (text in another
// character set) are refused, never dropped or guessed at.
std::string Cp437Of(std::string_view name, std::string_view utf8, size_t limit, std::string& text) {
  text.clear();
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    bool whole = true;
    const size_t at = i;
    if (!NextCharacter(utf8, i, c, whole)) {
      if (!whole) return std::string(name) + " is not whole UTF-8";
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X", static_cast<uint8_t>(utf8[at]));
      return std::string(name) + " is not UTF-8: byte " + std::to_string(at + 1) + " (" + byte +
             ") begins no character";
    }
    const int cp437 = c < 32 || c == 127 ? -1 : platform::UnicodeToCp437(c);
    if (cp437 < 0) return std::string(name) + " takes the characters of code page 437, without control characters";
    text += static_cast<char>(cp437);
  }
  if (text.size() > limit) return std::string(name) + " is at most " + std::to_string(limit) + " characters";
  return std::string();
}

// The value as a number from `low` to `high`; empty when taken, else the reason.
std::string WholeNumberOf(std::string_view name, std::string_view value, int32_t low, int32_t high, int32_t& number) {
  // The editor's reply is the first word of its line; here the whole value.
  const bool oneWord = !value.empty() && value.find_first_of(" \t") == std::string_view::npos;
  if (oneWord && ParseWholeNumber(value, number) && number >= low && number <= high) return std::string();
  return std::string(name) + " is a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
         ", not \"" + std::string(value) + "\"";
}

}  // namespace

std::string SettingsText(const config::WallConfigRecord& config) {
  std::string text;
  for (const ConfigField& field : ConfigFields()) {
    const FieldMember& member = field.member;
    const std::string value =
        member.kind == FieldKind::kNumber ? std::to_string(member.number(config)) : Utf8Of(member.text(config));
    text += std::string(field.name) + ": " + value + "\n";
  }
  return text;
}

std::string SetSetting(config::WallConfigRecord& config, std::string_view assignment) {
  const size_t equals = assignment.find('=');
  if (equals == std::string_view::npos)
    return "not NAME=VALUE: \"" + std::string(assignment) + "\"";
  const std::string_view name = assignment.substr(0, equals);
  const std::string_view value = assignment.substr(equals + 1);
  const ConfigField* field = FindConfigField(name);
  if (field == nullptr) return "no setting \"" + std::string(name) + "\": " + ConfigFieldNames();
  const FieldMember& member = field->member;
  std::string reason;
  if (member.kind == FieldKind::kNumber) {
    int32_t number = 0;
    reason = WholeNumberOf(field->name, value, member.low, member.high, number);
    if (reason.empty()) member.setNumber(config, number);
    return reason;
  }
  std::string text;
  reason = Cp437Of(field->name, value, static_cast<size_t>(member.high), text);
  // The dialog takes one trailing backslash off, as the reader adds its own.
  if (member.kind == FieldKind::kPath && !text.empty() && text.back() == '\\') text.pop_back();
  if (reason.empty()) member.setText(config, text);
  return reason;
}

std::vector<std::string> ConfigWarnings(const config::WallConfigRecord& config) {
  std::vector<const ConfigField*> warned;
  for (const ConfigField& field : ConfigFields())
    if (!field.warning.empty() && field.member.number(config) <= 0) warned.push_back(&field);
  std::stable_sort(warned.begin(), warned.end(),
                   [](const ConfigField* a, const ConfigField* b) { return a->warningOrder < b->warningOrder; });
  std::vector<std::string> lines;
  for (const ConfigField* field : warned)
    lines.push_back("Warning: " + std::string(LabelWords(*field)) + " is " +
                    std::to_string(field->member.number(config)) + ": " + std::string(field->warning) + ".");
  return lines;
}

}  // namespace editor
