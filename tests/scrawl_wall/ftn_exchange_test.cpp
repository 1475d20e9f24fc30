// SPDX-License-Identifier: Apache-2.0
// scrawl-wall ftn export and import between two walls in one directory
// tree: what goes out, what comes in, what is skipped, what goes to bad/,
// and that a run cut short and run again neither loses nor duplicates.
#include <gtest/gtest.h>

#include <filesystem>

#include "ftn/ftn_echomail.h"
#include "ftn_world.h"
#include "tools/wall/ftn_entries.h"

namespace walltool {
namespace {

namespace fs = std::filesystem;

using FtnExchangeTest = FtnWorld;

// Each step works on the files the step before it left in the two directories, so the exports and
// imports use ASSERT: A sends, A is made to send again under a packet password, B imports, and B
// then tries to export what it got.
TEST_F(FtnExchangeTest, AnEntryWrittenOnAReachesBOnceAndNeverComesBack) {
  wall::WallEntry local = Entry("Hello from A", "ALICE", "1/1/27");
  local.Lines[1] = "second \x82 line";
  // An entry whose author is <KILL> counts as erased. The wall holds two entries, but only one is
  // reported as sent.
  wall::WallEntry erased = Entry("gone", "<KILL>");
  WriteWall({local, erased}, "a/scrawl.dat");
  ASSERT_EQ(Export("a"), 0);
  std::vector<std::string> sent = Files("a/out");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].size(), 12u);
  // The packet name is eight lower-case hex digits and ".pkt", so the first character outside the
  // hex set is the dot at index 8, which makes 12 characters in all.
  EXPECT_EQ(sent[0].find_first_not_of("0123456789abcdef"), 8u);
  EXPECT_EQ(sent[0].substr(8), ".pkt");
  EXPECT_EQ(out, "1 entry sent in a/out/" + sent[0] + "\n");
  ASSERT_EQ(Export("a"), 0);
  EXPECT_EQ(out, "nothing to send\n");
  EXPECT_EQ(Files("a/out").size(), 1u);

  // B's password is A's packets' (its uplink's, as a hub would repack them).
  Conf("a", "address = 21:1/101\narea = SCRAWLBOX\norigin = Lab BBS A\noutbound = out\npassword = PktA101\n");
  // The packet already written goes, so that only the one made under the new settings is carried
  // to B. The state goes too, because with it this export would again have nothing to send.
  fs::remove(dir + "/a/out/" + sent[0]);
  fs::remove(dir + "/a/scrawl-ftn.state");
  ASSERT_EQ(Export("a"), 0);
  // StartB comes before the packets arrive, here and in the tests below. An import that finds no
  // state takes the waiting messages as seen and puts none of them on the wall.
  StartB();
  Carry();
  ASSERT_EQ(Import("b"), 0) << out;
  EXPECT_EQ(out, "1 entry imported from 1 packet and the stored messages\n");
  EXPECT_TRUE(Files("b/in").empty());
  std::vector<wall::WallEntry> wall = ReadWallFile("b/scrawl.dat");
  ASSERT_EQ(wall.size(), 1u);
  // The author on B's wall is the writer's name, an '@' and the text of A's origin setting. That
  // '@' later marks the entry as another system's.
  EXPECT_EQ(wall[0].Author.View(), "ALICE@Lab BBS A");
  EXPECT_EQ(wall[0].Date.View(), "1/1/27");
  EXPECT_EQ(wall[0].Lines[0].View(), "Hello from A");
  EXPECT_EQ(wall[0].Lines[1].View(), "second \x82 line");
  // The entry had two lines of text. An empty third line shows that nothing packed around the
  // text, such as the origin line, ended up on the wall.
  EXPECT_TRUE(wall[0].Lines[2].Empty());

  // B exports nothing of it: it was imported, and an author with '@' is
  // another system's even without the state.
  fs::create_directory(dir + "/b/out");
  Conf("b", "address = 21:1/102\narea = SCRAWLBOX\norigin = Lab BBS B\ninbound = in\noutbound = out\n");
  ASSERT_EQ(Export("b"), 0);
  EXPECT_EQ(out, "nothing to send\n");
  // With the state gone, the '@' in the author is all that keeps the entry from being sent back.
  fs::remove(dir + "/b/scrawl-ftn.state");
  ASSERT_EQ(Export("b"), 0);
  EXPECT_EQ(out, "nothing to send\n");
}

TEST_F(FtnExchangeTest, SkipsSeenOwnAndOtherAreasMessages) {
  StartB();
  // Five messages, two entries: the second is for another area, the third has B's own address
  // 21:1/102 in its MSGID, and the fourth repeats the MSGID of the first within the same packet.
  // The fifth is taken because area tags are compared without regard to case.
  WriteBytes(dir + "/b/in/00000001.pkt",
             PacketOf({Body("first", "21:1/103 00000001"), Body("other area", "21:1/103 00000002", "OTHER"),
                       Body("my own, back", "21:1/102 00000003"), Body("first", "21:1/103 00000001"),
                       Body("tag in another case", "21:1/103 00000004", "ScrawlBox")}));
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(Names("b/scrawl.dat"), (std::vector<std::string>{"first", "tag in another case"}));
  EXPECT_EQ(ReadWallFile("b/scrawl.dat")[0].Author.View(), "Carol@Lab BBS C");
  EXPECT_EQ(ReadWallFile("b/scrawl.dat")[0].Date.View(), "1/2/27");
  // The same messages again, in a packet of another name: all seen.
  WriteBytes(dir + "/b/in/00000002.pkt", PacketOf({Body("first", "21:1/103 00000001")}));
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(out, "0 entries imported from 1 packet and the stored messages\n");
  EXPECT_EQ(Names("b/scrawl.dat").size(), 2u);
}

// Packets are judged one by one. A bad one is set aside with its reason on stderr and the run goes
// on, but the exit code is then 1 even though a good packet was imported.
TEST_F(FtnExchangeTest, BadPacketsGoToBadAndTheOthersGoOn) {
  StartB();
  std::string good = PacketOf({Body("good one", "21:1/103 00000010")});
  std::string wrongType = good;
  // The packet type is a little-endian 16-bit number at offset 18 of the header, so setting its
  // low byte to 1 turns type 2 into type 1.
  wrongType[18] = 1;
  std::string cut = PacketOf({Body("cut before", "21:1/103 00000011"), Body("cut", "21:1/103 00000012")});
  // Taking 9 bytes off the end damages only the second message; the first is still whole. Its text
  // must not appear on the wall either, because a packet is imported completely or not at all.
  cut.resize(cut.size() - 9);
  WriteBytes(dir + "/b/in/0000000a.pkt", PacketOf({Body("wrong password", "21:1/103 00000013")}, "nope"));
  WriteBytes(dir + "/b/in/0000000b.pkt", cut);
  WriteBytes(dir + "/b/in/0000000c.pkt", wrongType);
  // The upper-case extension checks that packets are found whatever the case of their suffix.
  WriteBytes(dir + "/b/in/0000000d.PKT", good);
  fs::create_directory(dir + "/b/in/bad");
  // This name is already taken in bad/, so the new 0000000a.pkt has to arrive as "0000000a.pkt,1"
  // and leave the older one in place.
  WriteBytes(dir + "/b/in/bad/0000000a.pkt", "an older bad packet");
  testing::internal::CaptureStderr();
  EXPECT_EQ(Import("b"), 1);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "scrawl-wall: 0000000a.pkt moved to bad/: wrong password from 21:1/103\n"
            "scrawl-wall: 0000000b.pkt moved to bad/: packet cut short in message 2\n"
            "scrawl-wall: 0000000c.pkt moved to bad/: not a type 2 packet (type 1)\n");
  EXPECT_EQ(out, "1 entry imported from 1 packet and the stored messages; 3 moved to bad/\n");
  EXPECT_EQ(Names("b/scrawl.dat"), (std::vector<std::string>{"good one"}));
  EXPECT_EQ(Files("b/in/bad"),
            (std::vector<std::string>{"0000000a.pkt", "0000000a.pkt,1", "0000000b.pkt", "0000000c.pkt"}));
  // The packet is moved with its bytes unchanged, so it can still be examined.
  EXPECT_EQ(Bytes(dir + "/b/in/bad/0000000b.pkt"), cut);
  EXPECT_TRUE(Files("b/in").empty());
}

// Import writes the wall first, then the state, and removes the packet last. Putting older copies
// of the later files back imitates a stop at each of the two gaps between those steps.
TEST_F(FtnExchangeTest, ARunCutShortBetweenWallAndStateDuplicatesNothing) {
  StartB();
  const std::string before = Bytes(dir + "/b/scrawl-ftn.state");
  const std::string packet = PacketOf({Body("once", "21:1/103 00000020"), Body("twice", "21:1/103 00000021")});
  WriteBytes(dir + "/b/in/00000020.pkt", packet);
  ASSERT_EQ(Import("b"), 0);
  // As if killed after the wall was written: the state and the packet as
  // they were before.
  WriteBytes(dir + "/b/scrawl-ftn.state", before);
  WriteBytes(dir + "/b/in/00000020.pkt", packet);
  // The restored state knows neither MSGID, so the two messages can only be recognised by the
  // entries already on the wall.
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(Names("b/scrawl.dat"), (std::vector<std::string>{"once", "twice"}));
  // Killed after the state, before the packet's removal.
  WriteBytes(dir + "/b/in/00000020.pkt", packet);
  // Now the state does list both MSGIDs. The run adds nothing and only finishes the job by
  // removing the packet.
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(Names("b/scrawl.dat").size(), 2u);
  EXPECT_TRUE(Files("b/in").empty());
}

// The MSGID decides whether a message is new. Comparing author, date and text is left for messages
// without one, and for entries a stopped run may have appended; used more widely, it would drop
// people who write the same short text twice.
TEST_F(FtnExchangeTest, AMessageWithANewMsgidIsNewWhateverItsTextRunAfterRun) {
  StartB();
  // One author, day and text, each under its own MSGID, in run after run.
  const std::string packets[] = {PacketOf({Body("+1", "21:1/103 00000001")}),
                                 PacketOf({Body("+1", "21:1/103 00000002")}),
                                 PacketOf({Body("+1", "21:1/103 00000003"), Body("+1", "21:1/103 00000004")})};
  for (const std::string& packet : packets) {
    // The file name is the same in each run, so a packet's name must play no part in deciding what
    // was seen.
    WriteBytes(dir + "/b/in/00000001.pkt", packet);
    ASSERT_EQ(Import("b"), 0) << out;
  }
  EXPECT_EQ(Names("b/scrawl.dat"), (std::vector<std::string>(4, "+1")));
  // Without a MSGID, the same entry on the wall is the one it had.
  std::vector<wall::WallEntry> wall = ReadWallFile("b/scrawl.dat");
  // The caller's entry makes five on the wall: four "+1" and this one. It also separates the old
  // "+1" entries from the one appended further down.
  wall.push_back(Entry("a caller's", "DAVE"));
  WriteWall(wall, "b/scrawl.dat");
  WriteBytes(dir + "/b/in/00000002.pkt", PacketOf({"AREA:SCRAWLBOX\r+1\r--- x\r * Origin: Lab BBS C (21:1/103)\r"}));
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(out, "0 entries imported from 1 packet and the stored messages\n");

  // A run killed after the wall was written and before the state: what it
  // appended is found after where the state left the wall, also once a
  // trim moved that place and a caller wrote after it; the entries before
  // it are not what the run appended.
  const std::string before = Bytes(dir + "/b/scrawl-ftn.state");
  const std::string late = PacketOf({Body("+1", "21:1/103 00000005"), Body("+2", "21:1/103 00000006")});
  WriteBytes(dir + "/b/in/00000003.pkt", late);
  ASSERT_EQ(Import("b"), 0);
  WriteBytes(dir + "/b/scrawl-ftn.state", before);
  WriteBytes(dir + "/b/in/00000003.pkt", late);
  // The wall holds seven entries here: four "+1", the caller's, then the late "+1" and "+2".
  // Keeping four drops the three oldest, so the place after the caller's entry, where the state
  // left off, moves from 5 to 2.
  ASSERT_EQ(Run({"--wall", "b", "tidy", "--keep", "4"}), 0);
  wall = ReadWallFile("b/scrawl.dat");
  wall.push_back(Entry("a later caller's", "EVE"));
  WriteWall(wall, "b/scrawl.dat");
  // Messages 5 and 6 are unknown to the restored state, yet both are found after the caller's
  // entry, so nothing is added. The later caller's entry at the end must not disturb the search.
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(out, "0 entries imported from 1 packet and the stored messages\n");
  EXPECT_EQ(Names("b/scrawl.dat"), (std::vector<std::string>{"+1", "a caller's", "+1", "+2", "a later caller's"}));
}

// Stored messages stay in the directory after import, unlike packets, so a remembered highest
// number tells old from new, with the MSGIDs as a second check when the numbering starts over.
TEST_F(FtnExchangeTest, StoredMessagesAboveTheHighWaterMark) {
  StartB();
  auto stored = [](const std::string& from, const std::string& body) { return Stored(from, body); };
  WriteBytes(dir + "/b/in/1.msg", stored("CrashMail II", ""));
  WriteBytes(dir + "/b/in/3.msg", stored("Dave", "\x01MSGID: 21:1/104 1\rthird\r * Origin: D (21:1/104)\r"));
  WriteBytes(dir + "/b/in/10.msg", stored("Eve", "\x01MSGID: 21:1/105 1\rtenth\r"));
  WriteBytes(dir + "/b/in/2.msg", stored("Me", "\x01MSGID: 21:1/102 1\rmine\r"));
  // A file too short to be a message is passed over; it neither fails the run nor stops the higher
  // numbers from being read.
  WriteBytes(dir + "/b/in/4.msg", "short");
  ASSERT_EQ(Import("b"), 0);
  // The order is by number: as text, "10.msg" would sort before "3.msg" and "tenth" would come
  // first. 2.msg is left out for B's own address in its MSGID.
  EXPECT_EQ(Names("b/scrawl.dat"), (std::vector<std::string>{"third", "tenth"}));
  EXPECT_EQ(ReadWallFile("b/scrawl.dat")[0].Author.View(), "Dave@D");
  // Eve's message has no origin line, so there is no system name to add and the author stays
  // without an '@'.
  EXPECT_EQ(ReadWallFile("b/scrawl.dat")[1].Author.View(), "Eve");
  EXPECT_EQ(ReadWallFile("b/scrawl.dat")[0].Date.View(), "3/3/27");
  EXPECT_TRUE(fs::exists(dir + "/b/in/3.msg")) << "the tosser's messages stay";
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(Names("b/scrawl.dat").size(), 2u);

  // While 10.msg stands, only higher numbers are new: a tosser numbers on.
  WriteBytes(dir + "/b/in/5.msg", stored("Fay", "\x01MSGID: 21:1/106 1\rbelow the mark\r"));
  WriteBytes(dir + "/b/in/11.msg", stored("Gus", "\x01MSGID: 21:1/107 1\releventh\r"));
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(Names("b/scrawl.dat"), (std::vector<std::string>{"third", "tenth", "eleventh"}));
  // Packed: renumbered from 2, the mark's message gone, so all are read
  // again and only the new one is taken.
  for (const char* name : {"3.msg", "4.msg", "5.msg", "10.msg", "11.msg", "2.msg"}) fs::remove(dir + "/b/in/" + name);
  // This is the old 3.msg under a lower number. Its MSGID is already known, so reading it again
  // adds nothing.
  WriteBytes(dir + "/b/in/2.msg", stored("Dave", "\x01MSGID: 21:1/104 1\rthird\r * Origin: D (21:1/104)\r"));
  WriteBytes(dir + "/b/in/3.msg", stored("Hal", "\x01MSGID: 21:1/108 1\rafter the pack\r"));
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(Names("b/scrawl.dat"), (std::vector<std::string>{"third", "tenth", "eleventh", "after the pack"}));
}

// Some tossers keep their high water mark in 1.msg, others store a real message there. The number
// alone therefore cannot decide; the first area must yield both files and the second only 2.msg.
TEST_F(FtnExchangeTest, TheFirstStoredMessageIsTakenAHighWaterMarkIsNot) {
  struct Case {
    const char* area;  // in tests/data/ftn-msg
    std::vector<std::string> authors;
  } cases[] = {
      {"first-message-area", {"First Poster@Husky Lab BBS", "Second Poster@Husky Lab BBS"}},
      {"crashmail-area", {"Alice@Lab BBS A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    // Removing all of B clears its wall, state and settings, so that marks and MSGIDs of one case
    // cannot hide messages in the next. The settings then have to be written again.
    fs::remove_all(dir + "/b");
    fs::create_directories(dir + "/b/in");
    Conf("b", "address = 21:1/102\narea = SCRAWLBOX\norigin = Lab BBS B\ninbound = in\n");
    StartB();
    for (const char* name : {"1.msg", "2.msg"})
      fs::copy_file(std::string(SCRAWL_TEST_DATA) + "/ftn-msg/" + c.area + "/" + name, dir + "/b/in/" + name);
    ASSERT_EQ(Import("b"), 0);
    std::vector<std::string> authors;
    for (const wall::WallEntry& entry : ReadWallFile("b/scrawl.dat")) authors.push_back(entry.Author.Str());
    EXPECT_EQ(authors, c.authors);
  }
}

TEST_F(FtnExchangeTest, SettingsErrorsNameWhatIsWrong) {
  WriteWall({Entry("x")}, "a/scrawl.dat");
  struct Case {
    std::string conf;  // empty: no settings file
    // 2 where a file or directory is missing, 64 where the settings themselves are wrong.
    int code;
    std::string said;
  } cases[] = {
      {"", 2, "no FTN settings: a/scrawl-ftn.conf does not exist"},
      {"address = 21:1/101\narea = W\norigin = A\noutbound = out\nfrobnicate = 1\n", 64,
       "a/scrawl-ftn.conf: line 5: unknown key 'frobnicate'"},
      {"address = 21/101\narea = W\norigin = A\noutbound = out\n", 64,
       "a/scrawl-ftn.conf: line 1: address: bad address '21/101', not zone:net/node[.point]"},
      {"address = 21:1/101\narea = W\norigin = A\noutbound = nowhere\n", 2,
       "outbound directory a/nowhere does not exist"},
      {"address = 21:1/101\narea = W\norigin = A\ninbound = out\n", 64, "a/scrawl-ftn.conf: no outbound given"},
      {"address = 21:1/101\narea = W\norigin = A\noutbound = out\ninbound = ./out/\n", 64,
       "a/scrawl-ftn.conf: inbound and outbound are the same directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conf);
    // The settings of the fixture or of the case before must go, or the case with an empty conf
    // would find them and not report a missing file.
    fs::remove(dir + "/a/scrawl-ftn.conf");
    if (!c.conf.empty()) Conf("a", c.conf);
    testing::internal::CaptureStderr();
    EXPECT_HALT(Export("a"), c.code);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "scrawl-wall: " + c.said + "\n");
  }
}

// An entry has ten lines of 75 characters. The mark " [...]" takes 6, so a full last line is cut
// to 69, or back to an earlier space: 50 a's, a space and 24 b's become the a's and the mark.
TEST(FtnEntryTest, MessageTextBecomesTheWallsLines) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> lines;
  } cases[] = {
      {"a long line wraps at its last space that fits",
       std::string(70, 'a') + " bbbbbbbbbb ccc\r",
       {std::string(70, 'a'), "bbbbbbbbbb ccc"}},
      {"a word longer than a line is cut", std::string(80, 'w') + "\r", {std::string(75, 'w'), "wwwww"}},
      {"control codes out, tabs as spaces, empty lines dropped", "a\x1b[31mb\tc\r\r\x7f\r", {"a[31mb c"}},
      {"at most ten lines, the last marked where the text went on", "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11\r",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10 [...]"}},
      {"ten lines that end the text are not marked", "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r\r",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"one blank line between paragraphs, none first or last",
       "\r\rfirst\r\r\r\rsecond\r  \rthird\r\r",
       {"first", " ", "second", " ", "third"}},
      {"no blank as the tenth line: the text takes it", "1\r2\r3\r4\r5\r6\r7\r8\r9\r\r10\r",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"a cut inside a wrapped paragraph", std::string(9, 'p') + "\r\r" + std::string(5, 'w') + " " + std::string(70, 'x') +
       "\r2\r3\r4\r5\r6\r7\r8\r",
       {std::string(9, 'p'), " ", "wwwww", std::string(70, 'x'), "2", "3", "4", "5", "6", "7 [...]"}},
      {"the mark takes the end of a full line, at a space",
       "1\r2\r3\r4\r5\r6\r7\r8\r9\r" + std::string(50, 'a') + " " + std::string(24, 'b') + "\r11\r",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", std::string(50, 'a') + " [...]"}},
      {"a full line without a space is cut for the mark",
       "1\r2\r3\r4\r5\r6\r7\r8\r9\r" + std::string(75, 'z') + "\r11\r",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", std::string(69, 'z') + " [...]"}},
      {"nothing but blank lines is no text", "\r \r\t\r", {}},
      {"UTF-8 by its CHRS into code page 437", "\x01" "CHRS: UTF-8 4\rcaf\xc3\xa9 \xe2\x95\x94 \xe2\x82\xac\r",
       {"caf\x82 \xc9 ?"}},
      {"code page 437 kept", "\x01" "CHRS: CP437 2\rcaf\x82\r", {"caf\x82"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wall::WallEntry entry = MessageEntry("Zed", "no date", ftn::ReadEchoBody(c.body, false));
    std::vector<std::string> lines;
    // Unused lines are empty and are left out here. A blank line between paragraphs is stored as a
    // single space, which keeps it apart from an unused one and visible in this comparison.
    for (const auto& line : entry.Lines)
      if (!line.Empty()) lines.push_back(line.Str());
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(entry.Author.View(), "Zed");
  }
  // The author field holds 50 characters. A name of 40 and the '@' leave room for 9 of the
  // origin's 30, so the system name is shortened and the writer's name stays whole.
  wall::WallEntry named = MessageEntry(std::string(40, 'N'), "",
                                 ftn::ReadEchoBody("x\r * Origin: " + std::string(30, 'B') + " (1:2/3)\r", false));
  EXPECT_EQ(named.Author.View(), std::string(40, 'N') + "@" + std::string(9, 'B'));
}

}  // namespace
}  // namespace walltool
