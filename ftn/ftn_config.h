// SPDX-License-Identifier: Apache-2.0
// scrawl-ftn.conf, the wall's FTN settings: "key = value" lines, "#"
// comments and empty lines. Which directories exist is for the command
// that uses them to check.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "ftn/ftn_address.h"

namespace ftn {

constexpr char kConfigName[] = "scrawl-ftn.conf";
// Where import moves the packets it refuses: a directory in the inbound.
constexpr char kBadDir[] = "bad";
constexpr uint32_t kDefaultMostPerOrigin = 20;
constexpr uint64_t kDefaultMostPacketBytes = 16u << 20;
// The least bound taken: more than any message export writes (ten lines
// of three-byte characters and its kludges), so that each packet it
// writes keeps within the bound.
constexpr uint64_t kLeastPacketBytes = 8192;

struct Config {
  Address address;       // this system
  std::string area;      // the echo tag
  std::string origin;    // the BBS's name: origin line, and NAME@BBS of imports
  std::string outbound;  // where export puts its packets; empty when not set
  std::string inbound;   // where import reads packets and *.MSG; empty when not set
  Address uplink;        // the packets' destination: this system when not set
  std::string password;  // the packets' password; may be empty
  // Import's bounds: the messages taken from one system in one run (0 for
  // no bound), so that a flood cannot push the local entries off the
  // wall; the size of a packet it reads at all.
  uint32_t mostPerOrigin = kDefaultMostPerOrigin;
  uint64_t mostPacketBytes = kDefaultMostPacketBytes;
};

// False with `error` naming the line and what is wrong with it: an unknown
// key, a key given twice, a bad address, an area tag with spaces, a
// password longer than a packet holds, a bound that is not a number, a
// required key missing (address, area, origin).
bool ParseConfig(std::string_view text, Config& config, std::string& error);

}  // namespace ftn
