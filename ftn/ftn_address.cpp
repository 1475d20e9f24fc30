// SPDX-License-Identifier: Apache-2.0
#include "ftn/ftn_address.h"

namespace ftn {
namespace {

// Digits up to the next character that is not one; false when there are
// none or the number passes 65535.
bool TakeNumber(std::string_view& text, uint16_t& value) {
  size_t i = 0;
  uint32_t n = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    n = n * 10 + static_cast<uint32_t>(text[i] - '0');
    if (n > 65535) return false;
    ++i;
  }
  if (i == 0) return false;
  value = static_cast<uint16_t>(n);
  text.remove_prefix(i);
  return true;
}

bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text[0] != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

bool ParseAddress(std::string_view text, Address& address) {
  Address a;
  if (size_t at = text.find('@'); at != std::string_view::npos) {
    if (at + 1 == text.size()) return false;
    text = text.substr(0, at);
  }
  if (!TakeNumber(text, a.zone) || !TakeChar(text, ':') || !TakeNumber(text, a.net) || !TakeChar(text, '/') ||
      !TakeNumber(text, a.node))
    return false;
  if (TakeChar(text, '.') && !TakeNumber(text, a.point)) return false;
  if (!text.empty() || a.zone == 0 || a.net == 0) return false;
  address = a;
  return true;
}

std::string AddressText(const Address& address) {
  std::string text = std::to_string(address.zone) + ":" + NetNodeText(address);
  if (address.point != 0) text += "." + std::to_string(address.point);
  return text;
}

std::string NetNodeText(const Address& address) {
  return std::to_string(address.net) + "/" + std::to_string(address.node);
}

}  // namespace ftn
