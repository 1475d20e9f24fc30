// SPDX-License-Identifier: Apache-2.0
#include "config/config_settings.h"

#include <cstdint>

#include "config/number_prompt.h"
#include "platform/cp437.h"

namespace {

std::string Utf8Of(std::string_view cp437) {
  std::string text;
  char glyph[3];
  for (char c : cp437) text.append(glyph, static_cast<size_t>(platform::Cp437ToUtf8(static_cast<uint8_t>(c), glyph)));
  return text;
}

// The text as code page 437, as the editor's field would hold it; empty
// when taken, else the reason.
std::string Cp437Of(std::string_view name, std::string_view utf8, size_t limit, std::string& text) {
  platform::Utf8Decoder decoder;
  text.clear();
  for (char byte : utf8) {
    char32_t c;
    if (!decoder.Feed(static_cast<uint8_t>(byte), c)) continue;
    const int cp437 = c < 32 || c == 127 ? -1 : platform::UnicodeToCp437(c);
    if (cp437 < 0) return std::string(name) + " takes the characters of code page 437, without control characters";
    text += static_cast<char>(cp437);
  }
  if (decoder.Pending()) return std::string(name) + " is not whole UTF-8";
  if (text.size() > limit) return std::string(name) + " is at most " + std::to_string(limit) + " characters";
  return std::string();
}

std::string Number(std::string_view name, std::string_view value, int32_t low, int32_t high, int32_t& number) {
  // The editor's reply is the first word of its line; here the whole value.
  const bool oneWord = !value.empty() && value.find_first_of(" \t") == std::string_view::npos;
  if (oneWord && ParseWholeNumber(value, number) && number >= low && number <= high) return std::string();
  return std::string(name) + " is a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
         ", not \"" + std::string(value) + "\"";
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  return true;
}

}  // namespace

std::string SettingsText(const WallConfigRecord& config) {
  std::string text;
  text += "SysopName: " + Utf8Of(config.SysopName.View()) + "\n";
  text += "BbsName: " + Utf8Of(config.BbsName.View()) + "\n";
  text += "SysopLevel: " + std::to_string(config.SysopLevel) + "\n";
  text += "DropPath: " + Utf8Of(config.DropPath.View()) + "\n";
  text += "MaxEntries: " + std::to_string(config.MaxEntries) + "\n";
  return text;
}

std::string SetSetting(WallConfigRecord& config, std::string_view assignment) {
  const size_t equals = assignment.find('=');
  if (equals == std::string_view::npos)
    return "not NAME=VALUE: \"" + std::string(assignment) + "\"";
  const std::string_view name = assignment.substr(0, equals);
  const std::string_view value = assignment.substr(equals + 1);
  std::string text;
  std::string reason;
  int32_t number = 0;
  if (SameName(name, "SysopName") || SameName(name, "BbsName")) {
    const bool sysop = SameName(name, "SysopName");
    auto& field = sysop ? config.SysopName : config.BbsName;
    reason = Cp437Of(sysop ? "SysopName" : "BbsName", value, field.kCapacity, text);
    if (reason.empty()) field = text;
  } else if (SameName(name, "DropPath")) {
    reason = Cp437Of("DropPath", value, config.DropPath.kCapacity, text);
    // The dialog takes one trailing backslash off, as the reader adds its own.
    if (!text.empty() && text.back() == '\\') text.pop_back();
    if (reason.empty()) config.DropPath = text;
  } else if (SameName(name, "SysopLevel")) {
    reason = Number("SysopLevel", value, INT16_MIN, INT16_MAX, number);
    if (reason.empty()) config.SysopLevel = static_cast<int16_t>(number);
  } else if (SameName(name, "MaxEntries")) {
    reason = Number("MaxEntries", value, 0, UINT8_MAX, number);
    if (reason.empty()) config.MaxEntries = static_cast<uint8_t>(number);
  } else {
    reason = "no setting \"" + std::string(name) + "\": SysopName, BbsName, SysopLevel, DropPath or MaxEntries";
  }
  return reason;
}

std::vector<std::string> ConfigWarnings(const WallConfigRecord& config) {
  std::vector<std::string> lines;
  if (config.MaxEntries == 0)
    lines.push_back("Warning: Max Wall Entries is 0: the wall is emptied each time a caller quits.");
  if (config.SysopLevel <= 0)
    lines.push_back("Warning: Sysop Security Level is " + std::to_string(config.SysopLevel) +
                    ": every caller may erase.");
  return lines;
}
