// SPDX-License-Identifier: Apache-2.0
// The text of an echomail message (FTS-0004): the AREA line first, the
// kludge lines (MSGID and REPLY of FTS-0009, CHRS of FTS-5003, TZUTC, and
// ERASE, the wall's own), the text, the tear line and the origin line, then
// SEEN-BY and PATH. Lines end in CR.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ftn/ftn_address.h"

namespace ftn {

// What the writer of a message puts in its text.
struct EchoOut {
  std::string area;
  Address from;        // this system: MSGID, origin, SEEN-BY and PATH
  uint32_t serial = 0;  // the MSGID's serial
  int utcOffsetMinutes = 0;
  std::vector<std::string_view> lines;  // the text, code page 437, no control codes
  std::string_view tear;                // after "--- "
  std::string_view origin;              // the system's name
  // An erase notice's: the MSGID of the entry it erases, carried by REPLY
  // (so that readers of the area thread it) and ERASE (which import acts on).
  std::string_view erases;
};
std::string EchoBody(const EchoOut& message);

// A message's text taken apart. The views point into the body.
struct EchoIn {
  std::string_view area;    // empty when the text has no AREA line
  std::string_view msgid;   // "21:1/101 0a1b2c3d", empty when it has none
  std::string_view chrs;    // "CP437 2", "UTF-8 4", ...; empty when none
  std::string_view erases;  // an erase notice's MSGID to erase; empty for others
  std::string_view origin;  // the origin line's text, its address cut off
  Address originAddress;    // from the origin line; zone 0 when it has none
  std::vector<std::string_view> lines;  // the text: no kludge, tear, origin or SEEN-BY line
};
// `areaLine` says whether the body starts with its AREA line (a packet's
// message) or not (a stored message, whose directory is its area).
EchoIn ReadEchoBody(std::string_view body, bool areaLine);

// A serial as MSGIDs write it: 8 lowercase hex digits.
std::string SerialText(uint32_t serial);

// The MSGID's address, zone 0 when it has none that parses.
Address MsgidAddress(std::string_view msgid);

}  // namespace ftn
