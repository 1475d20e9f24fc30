// SPDX-License-Identifier: Apache-2.0
// Moderation that travels and a state that is lost: an entry of this
// system erased after it was sent, by scrawl-wall or by a caller in the
// door, trimmed at once or never, is told to the area once, in words and
// in its ERASE line; import erases only what the notice's own system
// wrote; and without its state, import takes the area as seen rather than
// bring back what the sysop erased.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ftn/ftn_echomail.h"
#include "ftn_world.h"
#include "tools/wall/ftn_entries.h"
#include "wall/held_wall.h"
#include "wall/trim_wall.h"
#include "wall/wall_file.h"
#include "wall/wall_paths.h"

namespace walltool {
namespace {

namespace fs = std::filesystem;

class FtnModerationTest : public FtnWorld {
 protected:
  // A caller's erase in the door of the entry at `number`, and the trim
  // when the caller leaves, unless `trim` is false.
  void DoorErase(uint32_t number, bool trim) {
    platform::DosFile file;
    wall::HeldWall held(wall::RegularWallPath("a/scrawl.dat"), kTestWatch, wall::WallWant::kExisting, file);
    ASSERT_EQ(held.State(), wall::WallHold::kHeld);
    wall::WallEntry seen;
    ASSERT_EQ(file.ReadAt(number - 1, &seen, 1), 1u);
    ASSERT_TRUE(wall::EraseHeldEntry(held, number, seen));
    if (trim) wall::TrimHeldWall(held, 255);
    file.Close();
  }
  // What A sends: the texts of its packets' messages, then the packets
  // gone, as a tosser takes them.
  std::vector<ftn::EchoIn> Sent(std::vector<std::string>& bodies) {
    bodies = SentBodies();
    for (const std::string& name : Files("a/out")) fs::remove(dir + "/a/out/" + name);
    std::vector<ftn::EchoIn> texts;
    for (const std::string& body : bodies) texts.push_back(ftn::ReadEchoBody(body, true));
    return texts;
  }
  std::string MsgidOf(const wall::WallEntry& entry) { return "21:1/101 " + ftn::SerialText(EntrySerial(entry)); }
};

TEST_F(FtnModerationTest, EachWayOfErasingASentEntryIsToldOnce) {
  const std::vector<wall::WallEntry> entries = {Entry("by the tool", "ALICE", "1/1/27"), Entry("by a caller", "BOB"),
                                          Entry("marked only", "CAROL"), Entry("by a caller, no trim", "DAVE"),
                                          Entry("stays", "EVE"), Entry("from B", "Zed@Lab BBS B")};
  WriteWall(entries, "a/scrawl.dat");
  ASSERT_EQ(Export("a"), 0);
  EXPECT_EQ(out.rfind("5 entries sent in a/out/", 0), 0u) << out;
  std::vector<std::string> bodies;
  Sent(bodies);

  // The tool's erase with its tidy, a caller's erase and the trim as they
  // leave, a mark the trim has not dropped yet, a caller's without a trim,
  // and an imported entry, whose erase stays here.
  ASSERT_EQ(Run({"--wall", "a", "erase", "1"}), 0) << out;  // "by the tool"; the tidy renumbers
  DoorErase(1, true);                                      // "by a caller"
  ASSERT_EQ(Run({"--wall", "a", "erase", "1", "--mark-only"}), 0);  // "marked only"
  DoorErase(2, false);                                     // "by a caller, no trim"
  DoorErase(4, false);                                     // "from B"
  // Written and erased between two exports: never sent, nothing to tell.
  std::vector<wall::WallEntry> now = ReadWallFile("a/scrawl.dat");
  now.push_back(Entry("never sent", "FAY"));
  WriteWall(now, "a/scrawl.dat");
  DoorErase(static_cast<uint32_t>(now.size()), true);

  clock.Set(2027, 3, 4, 5, 6, 7);
  ASSERT_EQ(Export("a"), 0);
  EXPECT_EQ(out.rfind("4 erase notices sent in a/out/", 0), 0u) << out;
  for (const std::string& name : Files("a/out")) {
    const std::string bytes = Bytes(dir + "/a/out/" + name);
    ftn::MessageReader reader(bytes);
    for (ftn::MessageView m; reader.Next(m);) EXPECT_EQ(m.dateTime, "04 Mar 27  05:06:07") << "dated when sent";
  }
  std::vector<ftn::EchoIn> notices = Sent(bodies);
  ASSERT_EQ(notices.size(), 4u);
  std::vector<std::string> erased, said;
  for (size_t i = 0; i < notices.size(); ++i) {
    SCOPED_TRACE(bodies[i]);
    erased.emplace_back(notices[i].erases);
    EXPECT_EQ(notices[i].area, "SCRAWLBOX");
    EXPECT_EQ(ftn::MsgidAddress(notices[i].msgid), (ftn::Address{21, 1, 101, 0}));
    EXPECT_NE(notices[i].msgid, notices[i].erases);
    EXPECT_NE(bodies[i].find("\x01REPLY: " + std::string(notices[i].erases) + "\r"), std::string::npos);
    std::string words;
    for (std::string_view text : notices[i].lines) words += std::string(words.empty() ? "" : " ") + std::string(text);
    said.push_back(words);
  }
  EXPECT_EQ(erased, (std::vector<std::string>{MsgidOf(entries[0]), MsgidOf(entries[1]), MsgidOf(entries[2]),
                                              MsgidOf(entries[3])}));
  EXPECT_EQ(said[0], "The wall entry by ALICE of 1/1/27 (MSGID " + MsgidOf(entries[0]) +
                        ") was erased on Lab BBS A. It began: by the tool");
  EXPECT_EQ(said[3], "The wall entry by DAVE of 3/7/94 (MSGID " + MsgidOf(entries[3]) +
                        ") was erased on Lab BBS A. It began: by a caller, no trim");
  ASSERT_EQ(Export("a"), 0);
  EXPECT_EQ(out, "nothing to send\n") << "told once";
  ASSERT_EQ(Run({"--wall", "a", "tidy"}), 0);
  ASSERT_EQ(Export("a"), 0);
  EXPECT_EQ(out, "nothing to send\n") << "nor again once the trim drops the marks";
}

TEST_F(FtnModerationTest, ImportErasesOnlyWhatTheNoticesOwnSystemWrote) {
  WriteWall({Entry("first", "ALICE"), Entry("second", "BOB"), Entry("third", "CAROL")}, "a/scrawl.dat");
  ASSERT_EQ(Export("a"), 0);
  StartB();
  Conf("b", "address = 21:1/102\narea = SCRAWLBOX\norigin = Lab BBS B\ninbound = in\n");
  Carry();
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(Names("b/scrawl.dat"), (std::vector<std::string>{"first", "second", "third"}));

  ASSERT_EQ(Run({"--wall", "a", "erase", "1"}), 0);
  ASSERT_EQ(Export("a"), 0);
  Carry();
  // The same notice for "second" from system C, and one of A for an entry
  // B never had, which it then never takes.
  const std::string forged = "\x01" "ERASE: " + MsgidOf(Entry("second", "BOB")) + "\r";
  WriteBytes(dir + "/b/in/0000c001.pkt",
             PacketOf({Body(forged + "go away", "21:1/103 00000c01"),
                       "AREA:SCRAWLBOX\r\x01MSGID: 21:1/101 77777777\r\x01" "ERASE: 21:1/101 12345678\rx\r"},
                      "", {21, 1, 103, 0}));
  testing::internal::CaptureStderr();
  ASSERT_EQ(Import("b"), 0) << out;
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "scrawl-wall: erase notice from 21:1/103 for " + MsgidOf(Entry("second", "BOB")) +
                " ignored: only 21:1/101 may erase its entries\n");
  EXPECT_EQ(out, "0 entries imported from 2 packets and the stored messages; 1 erased by its system's notice\n");
  std::vector<wall::WallEntry> wall = ReadWallFile("b/scrawl.dat");
  ASSERT_EQ(wall.size(), 3u);
  EXPECT_TRUE(wall::IsErased(wall[0]));
  EXPECT_EQ(wall[1].Author.View(), "BOB@Lab BBS A");
  EXPECT_EQ(wall[2].Author.View(), "CAROL@Lab BBS A");

  // B's sysop erases "third" here: B tells nobody, as it is A's.
  fs::create_directory(dir + "/b/out");
  Conf("b", "address = 21:1/102\narea = SCRAWLBOX\norigin = Lab BBS B\ninbound = in\noutbound = out\n");
  ASSERT_EQ(Run({"--wall", "b", "erase", "3"}), 0);
  ASSERT_EQ(Export("b"), 0);
  EXPECT_EQ(out, "nothing to send\n");
  // The entry the notice of A named comes late: seen.
  WriteBytes(dir + "/b/in/0000c002.pkt",
             PacketOf({"AREA:SCRAWLBOX\r\x01MSGID: 21:1/101 12345678\rlate\r * Origin: Lab BBS A (21:1/101)\r"}, "",
                      {21, 1, 101, 0}));
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(out.rfind("0 entries imported", 0), 0u) << out;
}

TEST_F(FtnModerationTest, ANoticeFindsItsEntryAmongAHundredThousandImported) {
  StartB();
  WriteBytes(dir + "/b/in/00000001.pkt", PacketOf({Body("erase me later", "21:1/103 0000abcd")}));
  std::vector<std::string> bodies;
  for (int i = 0; i < 100000; ++i)
    bodies.push_back(Body("filler " + std::to_string(i), "21:1/104 " + ftn::SerialText(i), "SCRAWLBOX", "D (21:1/104)"));
  WriteBytes(dir + "/b/in/00000002.pkt", PacketOf(bodies));
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(out, "100001 entries imported from 2 packets and the stored messages\n");
  WriteBytes(dir + "/b/in/00000003.pkt",
             PacketOf({"AREA:SCRAWLBOX\r\x01MSGID: 21:1/103 0000beef\r\x01" "ERASE: 21:1/103 0000abcd\rgone\r"}));
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(out, "0 entries imported from 1 packet and the stored messages; 1 erased by its system's notice\n");
  wall::WallEntry first{};
  std::ifstream(dir + "/b/scrawl.dat", std::ios::binary).read(reinterpret_cast<char*>(&first), sizeof first);
  EXPECT_TRUE(wall::IsErased(first));
}

TEST_F(FtnModerationTest, ALostStateHoldsWhenExportRunsFirst) {
  fs::create_directory(dir + "/b/out");
  Conf("b", "address = 21:1/102\narea = SCRAWLBOX\norigin = Lab BBS B\ninbound = in\noutbound = out\n");
  StartB();
  for (int i = 1; i <= 3; ++i)
    WriteBytes(dir + "/b/in/" + std::to_string(i + 1) + ".msg",
               Stored("Dave", "\x01MSGID: 21:1/104 " + std::to_string(i) + "\rstored message " + std::to_string(i) +
                                   "\r * Origin: D (21:1/104)\r"));
  ASSERT_EQ(Import("b"), 0);
  ASSERT_EQ(Run({"--wall", "b", "erase", "2"}), 0);
  std::vector<wall::WallEntry> wall = ReadWallFile("b/scrawl.dat");
  wall.push_back(Entry("written here", "BOB"));
  WriteWall(wall, "b/scrawl.dat");
  fs::remove(dir + "/b/scrawl-ftn.state");
  ASSERT_EQ(Export("b"), 0);
  EXPECT_EQ(out.rfind("1 entry sent in", 0), 0u) << out;
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(out,
            "scrawl-ftn.state has no import yet: the area's 3 stored messages and 0 messages in 0 packets taken as "
            "seen; ftn import --from-start takes the stored ones\n"
            "0 entries imported from 0 packets and the stored messages\n");
  EXPECT_EQ(Names("b/scrawl.dat"), (std::vector<std::string>{"stored message 1", "stored message 3", "written here"}));
  ASSERT_EQ(Export("b"), 0);
  EXPECT_EQ(out, "nothing to send\n") << "export's state kept";
}

TEST_F(FtnModerationTest, ALostStateTakesTheAreaAsSeenAndFromStartTakesItAll) {
  const std::string first = Stored("Dave", "\x01MSGID: 21:1/104 1\rkept\r * Origin: D (21:1/104)\r");
  const std::string second = Stored("Dave", "\x01MSGID: 21:1/104 2\rerased here\r * Origin: D (21:1/104)\r");
  WriteBytes(dir + "/b/in/1.msg", Stored("CrashMail II", "", "HighWater mark"));
  StartB();
  WriteBytes(dir + "/b/in/2.msg", first);
  WriteBytes(dir + "/b/in/3.msg", second);
  ASSERT_EQ(Import("b"), 0);
  ASSERT_EQ(Names("b/scrawl.dat"), (std::vector<std::string>{"kept", "erased here"}));
  ASSERT_EQ(Run({"--wall", "b", "erase", "2"}), 0);

  // The state lost, with the stored messages as they were and a packet
  // of old messages waiting.
  fs::remove(dir + "/b/scrawl-ftn.state");
  WriteBytes(dir + "/b/in/0000d001.pkt",
             PacketOf({Body("old one", "21:1/103 000000d1"), Body("old two", "21:1/103 000000d2")}));
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(out,
            "no scrawl-ftn.state: the area's 2 stored messages and 2 messages in 1 packet taken as seen; "
            "ftn import --from-start takes the stored ones\n"
            "0 entries imported from 1 packet and the stored messages\n");
  EXPECT_EQ(Names("b/scrawl.dat"), (std::vector<std::string>{"kept"}));
  EXPECT_TRUE(fs::exists(dir + "/b/scrawl-ftn.state"));
  EXPECT_FALSE(fs::exists(dir + "/b/in/0000d001.pkt"));
  // What comes after is new.
  WriteBytes(dir + "/b/in/4.msg", Stored("Dave", "\x01MSGID: 21:1/104 3\rnew\r * Origin: D (21:1/104)\r"));
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(Names("b/scrawl.dat"), (std::vector<std::string>{"kept", "new"}));

  // Asked for: the whole area again, what is on the wall not twice.
  ASSERT_EQ(Run({"--wall", "b", "ftn", "import", "--from-start"}), 0);
  EXPECT_EQ(out, "1 entry imported from 0 packets and the stored messages\n");
  EXPECT_EQ(Names("b/scrawl.dat"), (std::vector<std::string>{"kept", "new", "erased here"}));
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(Names("b/scrawl.dat").size(), 3u);
  testing::internal::CaptureStderr();
  EXPECT_HALT(Run({"--wall", "b", "ftn", "export", "--from-start"}), 64);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "scrawl-wall: --from-start goes with ftn import (see scrawl-wall --help)\n");
}

}  // namespace
}  // namespace walltool
