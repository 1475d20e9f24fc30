// SPDX-License-Identifier: Apache-2.0
// The packet written and read back, the header at the offsets tossers read,
// and every kind of damage refused with its reason.
#include "ftn/ftn_packet.h"

#include <gtest/gtest.h>

#include "ftn/ftn_date.h"
#include "ftn/ftn_echomail.h"
#include "ftn/ftn_stored_message.h"

namespace ftn {
namespace {

// Reads a little-endian word: for the year 2027 the bytes EB 07 give 0xEB | 0x07 << 8. Without the
// casts a signed char EB would widen to a negative number and fill the high byte with ones. Both
// bytes must lie inside the string.
uint16_t WordAt(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// The date takes 19 characters and a NUL, and "All" takes 4 bytes with its NUL.
// DamageIsRefusedWithItsReason counts on both lengths to find the sender's field, so changing
// either moves that cut.
PackedMessage Message(const std::string& from, const std::string& body) {
  PackedMessage m;
  m.orig = {21, 1, 101, 0};
  m.dest = {21, 1, 100, 0};
  m.dateTime = "01 Jan 27  12:34:56";
  m.to = "All";
  m.from = from;
  m.subject = "Scrawlbox wall";
  m.body = body;
  return m;
}

std::string Packet(const std::vector<PackedMessage>& messages, const std::string& password = "PktA101") {
  std::string bytes;
  // The month counts from 0, so this is 1 January 2027, the same moment as the dateTime in
  // Message.
  AppendPacketHeader({{21, 1, 101, 0}, {21, 1, 100, 0}, password, {2027, 0, 1, 12, 34, 56}, true}, bytes);
  for (const PackedMessage& m : messages) AppendPackedMessage(m, bytes);
  AppendPacketEnd(bytes);
  return bytes;
}

TEST(FtnPacketTest, HeaderLiesWhereTossersReadIt) {
  std::string bytes = Packet({});
  // With no messages just the end word follows the header. The check is an ASSERT because the
  // reads below index into the bytes.
  ASSERT_EQ(bytes.size(), kHeaderBytes + 2);
  EXPECT_EQ(WordAt(bytes, 0), 101);    // origNode
  EXPECT_EQ(WordAt(bytes, 2), 100);    // destNode
  EXPECT_EQ(WordAt(bytes, 4), 2027);   // year
  EXPECT_EQ(WordAt(bytes, 16), 0);     // baud: never 2
  EXPECT_EQ(WordAt(bytes, 18), 2);     // type
  EXPECT_EQ(WordAt(bytes, 20), 1);     // origNet
  // The length 8 is given so that the NUL filling the field after seven characters is compared
  // too; without it the expected string would end before the NUL.
  EXPECT_EQ(bytes.substr(26, 8), std::string("PktA101\0", 8));
  EXPECT_EQ(WordAt(bytes, 34), 21);    // qOrigZone
  EXPECT_EQ(WordAt(bytes, 40), 0x0100);  // capability word, byte-swapped copy
  EXPECT_EQ(WordAt(bytes, 44), 0x0001);  // capability word: 2+
  EXPECT_EQ(WordAt(bytes, 46), 21);    // origZone
  EXPECT_EQ(WordAt(bytes, 48), 21);    // destZone
}

TEST(FtnPacketTest, RoundTrip) {
  // The offset is in minutes: -330 is five and a half hours west, which has to come out as -0530
  // in the TZUTC line. The byte \x82 lies outside ASCII and must pass unchanged.
  EchoOut echo{"SCRAWLBOX", {21, 1, 101, 0}, 0x0a1b2c3d, -330, {"Hello wall", "second \x82 line"}, "Scrawlbox",
               "Lab BBS A", {}};
  std::string bytes = Packet({Message("Alice", EchoBody(echo)), Message("Bob", "AREA:OTHER\rhi\r")});
  PacketHeader header;
  std::string why;
  ASSERT_TRUE(ReadPacketHeader(bytes, header, why)) << why;
  EXPECT_EQ(header.orig, (Address{21, 1, 101, 0}));
  EXPECT_EQ(header.dest, (Address{21, 1, 100, 0}));
  EXPECT_TRUE(SamePassword(header.password, "PKTA101"));
  EXPECT_TRUE(header.typePlus);

  MessageReader reader(bytes);
  MessageView m;
  ASSERT_TRUE(reader.Next(m));
  EXPECT_EQ(m.from, "Alice");
  EXPECT_EQ(m.dateTime, "01 Jan 27  12:34:56");
  EchoIn in = ReadEchoBody(m.body, true);
  EXPECT_EQ(in.area, "SCRAWLBOX");
  EXPECT_EQ(in.msgid, "21:1/101 0a1b2c3d");
  EXPECT_EQ(in.chrs, "CP437 2");
  EXPECT_EQ(in.origin, "Lab BBS A");
  EXPECT_EQ(in.originAddress, (Address{21, 1, 101, 0}));
  EXPECT_EQ(in.lines, (std::vector<std::string_view>{"Hello wall", "second \x82 line"}));
  EXPECT_NE(m.body.find("\x01TZUTC: -0530\r"), std::string_view::npos);
  EXPECT_EQ(m.body.substr(0, 15), "AREA:SCRAWLBOX\r");
  ASSERT_TRUE(reader.Next(m));
  EXPECT_EQ(ReadEchoBody(m.body, true).area, "OTHER");
  // Next returns false both at the end word and at damage; Failed is what tells the two apart.
  EXPECT_FALSE(reader.Next(m));
  EXPECT_FALSE(reader.Failed());
}

TEST(FtnPacketTest, ALongOriginIsCutToTheLine) {
  std::string origin(100, 'x');
  EchoOut echo{"A", {21, 1, 101, 0}, 1, 0, {"t"}, "T", origin, {}};
  std::string body = EchoBody(echo);
  size_t start = body.find(" * Origin: ");
  size_t end = body.find('\r', start);
  // The 79 characters leave out the closing \r. The prefix " * Origin: " and the address "
  // (21:1/101)" take 11 each, so 57 of the 100 x's remain: the text is cut and the address stays
  // whole.
  EXPECT_EQ(end - start, 79u);
  EXPECT_EQ(body.substr(end - 11, 11), " (21:1/101)");
}

// longName keeps the good packet up to the sender's field: the packet header, 14 bytes of message
// header, 20 of date and 4 of "All", both texts with their NUL. The 40 n's then start exactly
// where the name is read.
TEST(FtnPacketTest, DamageIsRefusedWithItsReason) {
  const std::string good = Packet({Message("Alice", "AREA:W\rone\r"), Message("Bob", "AREA:W\rtwo\r")});
  std::string wrongType = good;
  wrongType[18] = 3;
  std::string badMessageType = good;
  badMessageType[kHeaderBytes] = 7;
  std::string longName = Packet({Message(std::string(40, 'n'), "x")});
  // A name longer than its field written by hand: the writer would cut it.
  longName = good.substr(0, kHeaderBytes + 14 + 20 + 4) + std::string(40, 'n') + std::string(1, '\0') + "s\0x\0\0\0";
  // A packet without its end word is reported as cut in message 3, since the reader looks for
  // another message after the two good ones. Dropping 6 bytes takes the end word, the body's NUL
  // and "wo\r", so there the second message is the one cut short.
  struct Case {
    std::string name;
    std::string bytes;
    bool header;     // refused at the header
    size_t read;     // messages read before the damage
    std::string why;
  } cases[] = {
      {"short header", good.substr(0, 57), true, 0, "packet header too short (57 bytes)"},
      {"type 3", wrongType, true, 0, "not a type 2 packet (type 3)"},
      {"no end word", good.substr(0, good.size() - 2), false, 2, "packet cut short in message 3"},
      {"half an end word", good.substr(0, good.size() - 1), false, 2, "packet cut short in message 3"},
      {"cut in a body", good.substr(0, good.size() - 6), false, 1, "packet cut short in message 2"},
      {"cut in a message header", good.substr(0, kHeaderBytes + 8), false, 0, "packet cut short in message 1"},
      {"message type 7", badMessageType, false, 0, "unknown message type 7 in message 1"},
      {"name too long", longName, false, 0, "header strings too long in message 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PacketHeader header;
    std::string why;
    bool headerRead = ReadPacketHeader(c.bytes, header, why);
    EXPECT_EQ(headerRead, !c.header);
    if (!headerRead) {
      EXPECT_EQ(why, c.why);
      continue;
    }
    MessageReader reader(c.bytes);
    MessageView m;
    size_t read = 0;
    while (reader.Next(m)) ++read;
    EXPECT_EQ(read, c.read);
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.Why(), c.why);
  }
}

// With false as the second argument an AREA line is ordinary text and area stays empty. The
// literal is broken before CHRS because C is a hex digit and would be taken into the \x01 escape.
TEST(FtnEchoTest, TextWithoutItsFrame) {
  // As a tosser stores it: no AREA line, SEEN-BY and PATH after the origin.
  EchoIn in = ReadEchoBody(
      "\x01MSGID: 21:1/102 00000001\r\x01" "CHRS: UTF-8 4\rAREA:not the area\rline\n\r--- x\r"
      " * Origin: Lab BBS B (21:1/102)\rSEEN-BY: 1/100 101 102\r\x01PATH: 1/102 100\r",
      false);
  EXPECT_EQ(in.area, "");
  EXPECT_EQ(in.msgid, "21:1/102 00000001");
  EXPECT_EQ(in.chrs, "UTF-8 4");
  EXPECT_EQ(in.origin, "Lab BBS B");
  EXPECT_EQ(MsgidAddress(in.msgid), (Address{21, 1, 102, 0}));
  EXPECT_EQ(in.lines, (std::vector<std::string_view>{"AREA:not the area", "line"}));

  EchoIn bare = ReadEchoBody("AREA:W\rjust text\r---\r", true);
  EXPECT_EQ(bare.origin, "");
  EXPECT_EQ(bare.originAddress.zone, 0);
  EXPECT_EQ(bare.lines, (std::vector<std::string_view>{"just text"}));
}

TEST(FtnStoredMessageTest, HeaderFieldsAndText) {
  std::string bytes(kStoredHeaderBytes, '\0');
  bytes.replace(0, 8, "Alice\0zz", 8);  // bytes after the NUL are left over
  bytes.replace(36, 3, "All");
  bytes.replace(144, 19, "01 Jan 27  12:34:56");
  bytes[186] = 0x08;
  // 25 is the whole body with both its \r; the text must end at the NUL added after it.
  bytes += std::string("\x01MSGID: 21:1/101 1\rhello\r", 25) + '\0' + "garbage";
  StoredMessage m;
  std::string why;
  ASSERT_TRUE(ReadStoredMessage(bytes, m, why));
  EXPECT_EQ(m.from, "Alice");
  EXPECT_EQ(m.to, "All");
  EXPECT_EQ(m.dateTime, "01 Jan 27  12:34:56");
  EXPECT_EQ(m.attribute, 0x08);
  EXPECT_EQ(m.body, "\x01MSGID: 21:1/101 1\rhello\r");
  EXPECT_FALSE(ReadStoredMessage(bytes.substr(0, 189), m, why));
  EXPECT_EQ(why, "message header too short (189 bytes)");

  EXPECT_EQ(StoredMessageNumber("2.msg"), 2u);
  EXPECT_EQ(StoredMessageNumber("100.MSG"), 100u);
  EXPECT_EQ(StoredMessageNumber("1.msg"), 1u);
  // 0 stands for a name that is no message: the part before the dot must be a number, and .msg, in
  // either case, must end the name.
  EXPECT_EQ(StoredMessageNumber("x.msg"), 0u);
  EXPECT_EQ(StoredMessageNumber("2.msg.bak"), 0u);
}

TEST(FtnDateTest, FormsReadAndWritten) {
  Date d;
  ASSERT_TRUE(ParseFtnDate("05 Feb 27  09:08:07", d));
  EXPECT_EQ(IsoDateText(d), "2027-02-05");
  EXPECT_EQ(FtnDateText(d), "05 Feb 27  09:08:07");
  // This form has a weekday and no seconds. Two-digit years fall in two centuries: 27 is read as
  // 2027 and 96 as 1996.
  ASSERT_TRUE(ParseFtnDate("Tue 31 Dec 96 23:59", d));
  EXPECT_EQ(IsoDateText(d), "1996-12-31");
  EXPECT_FALSE(ParseFtnDate("32 Jan 27  00:00:00", d));
  EXPECT_FALSE(ParseFtnDate("yesterday", d));
}

}  // namespace
}  // namespace ftn
