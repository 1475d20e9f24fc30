// SPDX-License-Identifier: Apache-2.0
// scrawl-ftn.conf: what it takes, and each thing it refuses named with its line.
#include "ftn/ftn_config.h"

#include <gtest/gtest.h>

namespace ftn {
namespace {

// Feeds whole configuration texts to ParseConfig and checks either the Config it fills or the
// error text it gives with a false return. A good text shows which spacing and values are taken, a
// short one shows the defaults, and a table of bad ones pins the exact messages. The address forms
// are then tried directly through ParseAddress, and AddressText writes the accepted ones back.
constexpr char kWhole[] =
    "# this BBS on the lab network\n"
    "address = 21:1/101\n"
    "  area=SCRAWLBOX   \r\n"
    "\n"
    "origin = Lab BBS A # not a comment here\n"
    "outbound = /var/spool/ftn/local\n"
    "inbound = msg/scrawlbox\n"
    "uplink = 21:1/100.0@ftn\n"
    "password = PktA101\n"
    "most_per_origin = 0\n"
    "most_packet_bytes = 1048576\n";

TEST(FtnConfigTest, ReadsEveryKey) {
  Config config;
  std::string error;
  ASSERT_TRUE(ParseConfig(kWhole, config, error)) << error;
  EXPECT_EQ(config.address, (Address{21, 1, 101, 0}));
  // Its line has blanks in front, none around the equals sign, and blanks and a carriage return
  // behind; none of them reach the value.
  EXPECT_EQ(config.area, "SCRAWLBOX");
  // A # opens a comment at the start of a line, but inside a value it is kept.
  EXPECT_EQ(config.origin, "Lab BBS A # not a comment here");
  EXPECT_EQ(config.outbound, "/var/spool/ftn/local");
  EXPECT_EQ(config.inbound, "msg/scrawlbox");
  // The "@ftn" is accepted and not kept, and a point of 0 equals no point.
  EXPECT_EQ(config.uplink, (Address{21, 1, 100, 0}));
  EXPECT_EQ(config.password, "PktA101");
  // A written 0 is a value of its own and does not fall back to the default of 20.
  EXPECT_EQ(config.mostPerOrigin, 0u);
  EXPECT_EQ(config.mostPacketBytes, 1048576u);
}

TEST(FtnConfigTest, UplinkIsThisSystemWhenNotGiven) {
  Config config;
  std::string error;
  // The last line has no line end and is still read.
  ASSERT_TRUE(ParseConfig("address = 21:1/101.7\narea = WALL\norigin = X", config, error)) << error;
  // The address is taken over whole, its point 7 included.
  EXPECT_EQ(config.uplink, (Address{21, 1, 101, 7}));
  EXPECT_TRUE(config.outbound.empty());
  EXPECT_TRUE(config.password.empty());
  EXPECT_EQ(config.mostPerOrigin, 20u);
  EXPECT_EQ(config.mostPacketBytes, 16u << 20);
}

TEST(FtnConfigTest, RefusesWithTheLineAndTheReason) {
  const std::string base = "address = 21:1/101\narea = WALL\norigin = X\n";
  // A message names a line when a line is at fault; a key that never appears has none, so "no area
  // given" stands alone. "TooLongPw" has 9 characters, one over the limit, and 4294967296 is 2 to
  // the 32nd, one more than 32 unsigned bits hold.
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {base + "colour = red\n", "line 4: unknown key 'colour'"},
      {base + "address = 21:1/102\n", "line 4: address given twice"},
      {"address = 21:1\narea = WALL\norigin = X\n", "line 1: address: bad address '21:1', not zone:net/node[.point]"},
      {base + "uplink = 0:1/100\n", "line 4: uplink: bad address '0:1/100', not zone:net/node[.point]"},
      {base + "uplink = 21:1/70000\n", "line 4: uplink: bad address '21:1/70000', not zone:net/node[.point]"},
      {base + "uplink = 21:1/100.\n", "line 4: uplink: bad address '21:1/100.', not zone:net/node[.point]"},
      {base + "password = TooLongPw\n", "line 4: password: a packet password is at most 8 characters"},
      {base + "inbound =\n", "line 4: inbound: no value"},
      {base + "just words\n", "line 4: not 'key = value'"},
      {"address = 21:1/101\narea = MY WALL\norigin = X\n", "line 2: area: an area tag has no spaces"},
      {base + "most_per_origin = -1\n", "line 4: most_per_origin: not a number of messages: '-1'"},
      {base + "most_per_origin = 4294967296\n", "line 4: most_per_origin: not a number of messages: '4294967296'"},
      {base + "most_packet_bytes = 16M\n", "line 4: most_packet_bytes: not a number of bytes a packet may hold: '16M'"},
      {base + "most_packet_bytes = 8191\n", "line 4: most_packet_bytes: not a number of bytes a packet may hold: '8191'"},
      {"address = 21:1/101\norigin = X\n", "no area given"},
      {"area = WALL\norigin = X\n", "no address given"},
      {"address = 21:1/101\narea = WALL\n", "no origin given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Config config;
    std::string error;
    EXPECT_FALSE(ParseConfig(c.text, config, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(FtnAddressTest, ReadsAndWritesTheForms) {
  // Node 0 is valid but net 0 is not, and 65536 is one more than 16 bits hold. The form with
  // "@fsxnet" is written back without it.
  struct Case {
    const char* text;
    bool valid;
    Address address;
    const char* written;
  } cases[] = {
      {"21:1/101", true, {21, 1, 101, 0}, "21:1/101"},
      {"2:5020/1042.3", true, {2, 5020, 1042, 3}, "2:5020/1042.3"},
      {"21:1/101@fsxnet", true, {21, 1, 101, 0}, "21:1/101"},
      {"21:1/0", true, {21, 1, 0, 0}, "21:1/0"},
      {"1/101", false, {}, ""},
      {"21:1/101@", false, {}, ""},
      {"21:1/101 ", false, {}, ""},
      {"21:0/101", false, {}, ""},
      {"65536:1/1", false, {}, ""},
      {"", false, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Address address;
    EXPECT_EQ(ParseAddress(c.text, address), c.valid);
    // Refused texts are checked for the refusal alone, not for what is left in address.
    if (!c.valid) continue;
    EXPECT_EQ(address, c.address);
    // A point of 0 is left out of the written form, while 3 comes back as ".3".
    EXPECT_EQ(AddressText(address), c.written);
  }
}

}  // namespace
}  // namespace ftn
