// SPDX-License-Identifier: Apache-2.0
// An FTN address, zone:net/node[.point], as the settings and the MSGID and
// origin lines write it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ftn {

struct Address {
  uint16_t zone = 0;
  uint16_t net = 0;
  uint16_t node = 0;
  uint16_t point = 0;
  bool operator==(const Address&) const = default;
};

// "21:1/101", "21:1/101.5", with an optional "@domain" after it. Each number
// from 0 to 65535, zone and net from 1; false for anything else.
bool ParseAddress(std::string_view text, Address& address);
// "21:1/101", or "21:1/101.5" for a point.
std::string AddressText(const Address& address);
// "1/101", the net and node that SEEN-BY and PATH lines list.
std::string NetNodeText(const Address& address);

}  // namespace ftn
