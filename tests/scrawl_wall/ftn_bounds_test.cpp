// SPDX-License-Identifier: Apache-2.0
// The exchange at a network's size and against what a spool may hold:
// 100,000 entries sent once through trims and restarts, entries whose
// digests collide kept apart both ways, a flood from one system taken a
// share at a time, and files in the inbound that are no messages (giants,
// FIFOs, links, directories) named and passed over while the rest come in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "ftn/ftn_config.h"
#include "ftn/ftn_echomail.h"
#include "ftn/ftn_state.h"
#include "ftn_world.h"
#include "tools/wall/ftn_entries.h"
#include "wall/erase_journal.h"

namespace walltool {
namespace {

namespace fs = std::filesystem;

using FtnBoundsTest = FtnWorld;

// Two numbers whose entries `make` makes share their serial.
template <typename Make>
std::pair<int, int> CollidingPair(Make make) {
  std::unordered_map<uint32_t, int> seen;
  for (int i = 0;; ++i)
    if (auto [at, fresh] = seen.emplace(EntrySerial(make(i)), i); !fresh) return {at->second, i};
}

std::vector<std::string> Msgids(const std::vector<std::string>& bodies) {
  std::vector<std::string> ids;
  for (const std::string& body : bodies) ids.emplace_back(ftn::ReadEchoBody(body, true).msgid);
  return ids;
}

TEST_F(FtnBoundsTest, AHundredThousandEntriesAreSentOnceThroughTrimsAndRestarts) {
  constexpr int kEntries = 100000;
  std::vector<wall::WallEntry> wall;
  for (int i = 0; i < kEntries; ++i) wall.push_back(Entry("entry " + std::to_string(i), "ALICE"));
  WriteWall(wall, "a/scrawl.dat");
  ASSERT_EQ(Export("a"), 0);
  // More than one packet of the default bound holds: each within it, so
  // that an import of the same bound takes them all.
  const std::vector<std::string> packets = Files("a/out");
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(out, "100000 entries sent in 2 packets: a/out/" + packets[0] + ", a/out/" + packets[1] + "\n");
  for (const std::string& name : packets) EXPECT_LE(fs::file_size(dir + "/a/out/" + name), ftn::kDefaultMostPacketBytes);
  std::vector<std::string> ids = Msgids(SentBodies());
  ASSERT_EQ(ids.size(), static_cast<size_t>(kEntries));
  EXPECT_EQ(std::unordered_set<std::string>(ids.begin(), ids.end()).size(), ids.size());
  EXPECT_LT(fs::file_size(dir + "/a/scrawl-ftn.state"), 512u * 1024);
  Conf("b", "address = 21:1/102\narea = SCRAWLBOX\norigin = Lab BBS B\ninbound = in\nmost_per_origin = 0\n");
  StartB();
  Carry();
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(out, "100000 entries imported from 2 packets and the stored messages\n");
  EXPECT_EQ(Names("b/scrawl.dat").back(), "entry 99999") << "the packets read in the order written";

  ASSERT_EQ(Export("a"), 0);
  EXPECT_EQ(out, "nothing to send\n");
  // A trim drops the oldest and the newest sent ones with the erased ones;
  // what nodes write after is all that goes.
  ASSERT_EQ(Run({"--wall", "a", "erase", "--mark-only", "99999", "100000"}), 0);
  ASSERT_EQ(Run({"--wall", "a", "tidy", "--keep", "60000"}), 0);
  ASSERT_EQ(Export("a"), 0);
  EXPECT_EQ(out.rfind("2 erase notices sent in", 0), 0u) << out;
  for (const std::string& name : Files("a/out")) fs::remove(dir + "/a/out/" + name);
  wall = ReadWallFile("a/scrawl.dat");
  ASSERT_EQ(wall.size(), 60000u);
  for (int i = 0; i < 3; ++i) wall.push_back(Entry("new " + std::to_string(i), "BOB"));
  WriteWall(wall, "a/scrawl.dat");
  ASSERT_EQ(Export("a"), 0);
  EXPECT_EQ(out.rfind("3 entries sent in", 0), 0u) << out;
  ASSERT_EQ(Export("a"), 0);
  EXPECT_EQ(out, "nothing to send\n");
}

TEST_F(FtnBoundsTest, ExportKeepsEachPacketWithinTheBoundSet) {
  std::vector<wall::WallEntry> wall;
  for (int i = 0; i < 40; ++i) {
    wall.push_back(Entry("entry " + std::to_string(i), "ALICE"));
    for (int n = 1; n < wall::kEntryLines; ++n) wall.back().Lines[n] = std::string(75, static_cast<char>('a' + n));
  }
  // The longest message there is: every line and the author full of
  // characters of three bytes in UTF-8.
  wall.push_back(Entry(std::string(75, '\xdb'), std::string(50, '\xb0')));
  for (int n = 1; n < wall::kEntryLines; ++n) wall.back().Lines[n] = std::string(75, '\xdb');
  WriteWall(wall, "a/scrawl.dat");
  const std::string bound = "most_packet_bytes = 8192\n";
  Conf("a", std::string(kConfA) + "password = PktA101\n" + bound);
  Conf("b", std::string(kConfB) + bound);
  ASSERT_EQ(Export("a"), 0);
  ASSERT_EQ(Run({"--wall", "a", "erase", "--mark-only", "1", "2", "3"}), 0);
  ASSERT_EQ(Export("a"), 0) << "the notices too";
  const std::vector<std::string> packets = Files("a/out");
  EXPECT_GT(packets.size(), 5u);
  for (const std::string& name : packets) EXPECT_LE(fs::file_size(dir + "/a/out/" + name), 8192u) << name;
  StartB();
  Carry();
  ASSERT_EQ(Import("b"), 0) << out;
  EXPECT_EQ(out, "41 entries imported from " + std::to_string(packets.size()) +
                     " packets and the stored messages; 3 erased by their systems' notices\n");

  // Only an area tag longer than the bound makes a message past it: it
  // goes alone, and is said.
  Conf("a", "address = 21:1/101\norigin = Lab BBS A\noutbound = out\narea = " + std::string(9000, 'T') + "\n" + bound);
  WriteWall({Entry("one more", "ALICE")}, "a/scrawl.dat");
  testing::internal::CaptureStderr();
  ASSERT_EQ(Export("a"), 0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(".pkt holds one message but is "), std::string::npos) << said;
  EXPECT_NE(said.find("past most_packet_bytes (8192): an import of that bound sets it aside"), std::string::npos) << said;
}

TEST_F(FtnBoundsTest, EveryEraseIsToldAndOnesPastTheJournalAreSaid) {
  WriteWall(Numbered(5000), "a/scrawl.dat");
  ASSERT_EQ(Export("a"), 0);
  std::vector<std::string> words = {"--wall", "a", "erase", "--mark-only"};
  for (int i = 1; i <= 5000; ++i) words.push_back(std::to_string(i));
  std::vector<const char*> args;
  for (const std::string& w : words) args.push_back(w.c_str());
  ASSERT_EQ(Run(args), 0);
  ASSERT_EQ(Export("a"), 0);
  EXPECT_EQ(out.rfind("5000 erase notices sent in", 0), 0u) << out;

  // A journal full to its bound: what goes past it is said by the erase and
  // by the export, not lost without a word.
  std::vector<wall::WallEntry> wall = ReadWallFile("a/scrawl.dat");
  wall.push_back(Entry("late one", "ALICE"));
  wall.push_back(Entry("late two", "ALICE"));
  WriteWall(wall, "a/scrawl.dat");
  ASSERT_EQ(Export("a"), 0);
  fs::resize_file(dir + "/a/scrawl.era", uint64_t{wall::kMostErased} * sizeof(wall::WallEntry));
  ASSERT_EQ(Run({"--wall", "a", "erase", "--mark-only", "5001", "5002"}), 0);
  const std::string past = std::to_string(wall::kMostErased) + " that scrawl.era holds";
  EXPECT_NE(out.find("2 erasures past the " + past + " will not be told to the FTN area (ftn export empties it)\n"),
            std::string::npos)
      << out;
  ASSERT_EQ(Export("a"), 0);
  EXPECT_EQ(out, "nothing to send\n2 erasures past the " + past + " not told to the area\n");
  ASSERT_EQ(Export("a"), 0);
  EXPECT_EQ(out, "nothing to send\n");
}

TEST_F(FtnBoundsTest, EntriesWhoseDigestsCollideAreTwoEntriesBothWays) {
  // Export: the later of two entries whose digest is one serial moves to
  // the next free one, and keeps it, also once the first is gone.
  auto local = [](int i) { return Entry("collide " + std::to_string(i), "ALICE"); };
  const auto [p, q] = CollidingPair(local);
  WriteWall({local(p), local(q)}, "a/scrawl.dat");
  ASSERT_EQ(Export("a"), 0);
  std::vector<std::string> first = Msgids(SentBodies());
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0], "21:1/101 " + ftn::SerialText(EntrySerial(local(p))));
  EXPECT_EQ(first[1], "21:1/101 " + ftn::SerialText(EntrySerial(local(p)) + 1));
  // The JSON export's id is the serial the MSGID carries.
  ASSERT_EQ(Run({"--wall", "a", "export", "--format", "json"}), 0);
  EXPECT_NE(out.find("\"id\": \"" + first[1].substr(9) + "\""), std::string::npos) << out;
  for (const std::string& name : Files("a/out")) fs::remove(dir + "/a/out/" + name);
  ASSERT_EQ(Run({"--wall", "a", "erase", "1"}), 0);
  ASSERT_EQ(Export("a"), 0);
  ASSERT_EQ(Run({"--wall", "a", "erase", "1"}), 0);
  ASSERT_EQ(Export("a"), 0);
  std::vector<std::string> notices;
  for (const std::string& body : SentBodies()) notices.emplace_back(ftn::ReadEchoBody(body, true).erases);
  EXPECT_EQ(notices, first) << "each erased under the MSGID it was sent with";

  // Import: a packet of 100,000 messages, two of which make entries of one
  // digest, and two more of one author, day and text apart by their MSGIDs.
  auto message = [](int i) { return Body("message " + std::to_string(i), "21:1/103 " + ftn::SerialText(i)); };
  const auto [m, n] = CollidingPair([&](int i) {
    return MessageEntry("Carol", "02 Jan 27  10:00:00", ftn::ReadEchoBody(message(i), true));
  });
  std::vector<std::string> bodies;
  for (int i = 0; i < 99998; ++i) bodies.push_back(message(i == m || i == n ? 100000 + i : i));
  bodies.push_back(message(m));
  bodies.push_back(message(n));
  bodies.push_back(Body("the same", "21:1/103 f0000001"));
  bodies.push_back(Body("the same", "21:1/103 f0000002"));
  StartB();
  WriteBytes(dir + "/b/in/00000001.pkt", PacketOf(bodies));
  ASSERT_EQ(Import("b"), 0) << out;
  EXPECT_EQ(out, "100002 entries imported from 1 packet and the stored messages\n");
  std::vector<std::string> names = Names("b/scrawl.dat");
  ASSERT_EQ(names.size(), 100002u);
  EXPECT_EQ(names[99998], "message " + std::to_string(m));
  EXPECT_EQ(names[99999], "message " + std::to_string(n));
  EXPECT_EQ(names[100001], "the same");
}

TEST_F(FtnBoundsTest, MsgidsAreRememberedForAHundredThousandMessagesAndForgottenOneByOne) {
  auto packet = [](int from, int to) {
    std::vector<std::string> bodies;
    for (int i = from; i < to; ++i) bodies.push_back(Body("seen " + std::to_string(i), "21:1/103 " + ftn::SerialText(i)));
    return PacketOf(bodies);
  };
  auto import = [&](const std::vector<std::string>& packets, const std::string& said) {
    for (size_t i = 0; i < packets.size(); ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "%08zx.pkt", i);
      WriteBytes(dir + "/b/in/" + name, packets[i]);
    }
    ASSERT_EQ(Import("b"), 0) << out;
    EXPECT_EQ(out, said);
    // Off the wall, as a trim would have them, so that only the state tells.
    ASSERT_EQ(Run({"--wall", "b", "tidy", "--keep", "50"}), 0);
  };
  StartB();
  const std::string first = packet(0, 100000);
  import({first}, "100000 entries imported from 1 packet and the stored messages\n");
  import({first}, "0 entries imported from 1 packet and the stored messages\n");
  // Past the bound the oldest is forgotten, and only it comes back: taking
  // it again does not push out the next one read.
  const std::string more = packet(100000, static_cast<int>(ftn::kMostSeen) + 1);
  import({more}, std::to_string(ftn::kMostSeen + 1 - 100000) + " entries imported from 1 packet and the stored messages\n");
  import({first, more}, "1 entry imported from 2 packets and the stored messages\n");
  EXPECT_LT(fs::file_size(dir + "/b/scrawl-ftn.state"), 4u << 20);
  // 20,001 forgotten (1 to 20,001), more than a packet's worth: the area
  // read again in packets of 10,000 brings back those alone, as each
  // packet's save forgets nothing a later packet looks for.
  const int last = static_cast<int>(ftn::kMostSeen) + 20001;
  import({packet(static_cast<int>(ftn::kMostSeen) + 1, last)}, "20000 entries imported from 1 packet and the stored messages\n");
  std::vector<std::string> again;
  for (int from = 0; from < last; from += 10000) again.push_back(packet(from, std::min(from + 10000, last)));
  import(again, "20001 entries imported from 15 packets and the stored messages\n");
  EXPECT_LT(fs::file_size(dir + "/b/scrawl-ftn.state"), 4u << 20);
}

TEST_F(FtnBoundsTest, AFloodFromOneSystemIsTakenAShareARun) {
  std::vector<wall::WallEntry> local;
  for (int i = 0; i < 27; ++i) local.push_back(Entry("local " + std::to_string(i), "ALICE"));
  WriteWall(local, "b/scrawl.dat");
  Conf("b", "address = 21:1/102\narea = SCRAWLBOX\norigin = Lab BBS B\ninbound = in\n");
  StartB();
  std::vector<std::string> bodies;
  for (int i = 0; i < 10000; ++i) bodies.push_back(Body("flood " + std::to_string(i), "21:1/103 " + ftn::SerialText(i)));
  for (int i = 0; i < 3; ++i)
    bodies.push_back(Body("from D " + std::to_string(i), "21:1/104 " + ftn::SerialText(i), "SCRAWLBOX", "D (21:1/104)"));
  WriteBytes(dir + "/b/in/0000f100.pkt", PacketOf(bodies, ""));
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(out,
            "9980 messages from 21:1/103 left for the next run (most_per_origin 20)\n"
            "23 entries imported from 1 packet and the stored messages\n");
  EXPECT_TRUE(fs::exists(dir + "/b/in/0000f100.pkt")) << "kept for the next run";
  // The next caller's trim to 50 leaves every local entry.
  ASSERT_EQ(Run({"--wall", "b", "tidy", "--keep", "50"}), 0);
  std::vector<std::string> names = Names("b/scrawl.dat");
  ASSERT_EQ(names.size(), 50u);
  EXPECT_EQ(names[0], "local 0") << "the flood's share and D's fill the rest";
  EXPECT_EQ(names[49], "from D 2");
  ASSERT_EQ(Import("b"), 0);
  EXPECT_EQ(out.rfind("9960 messages from 21:1/103 left", 0), 0u) << out;
  names = Names("b/scrawl.dat");
  EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
            (std::vector<std::string>{"flood 38", "flood 39"}));
  // Taken on purpose, the backlog comes at once.
  ASSERT_EQ(Run({"--wall", "b", "ftn", "import", "--from-start"}), 0);
  EXPECT_EQ(out, "9960 entries imported from 1 packet and the stored messages\n");
  EXPECT_FALSE(fs::exists(dir + "/b/in/0000f100.pkt"));
  EXPECT_EQ(Names("b/scrawl.dat").back(), "flood 9999");

  // Stored messages: the mark stays before the first one left.
  Conf("b", "address = 21:1/102\narea = SCRAWLBOX\norigin = Lab BBS B\ninbound = in\nmost_per_origin = 2\n");
  for (int i = 2; i <= 6; ++i)
    WriteBytes(dir + "/b/in/" + std::to_string(i) + ".msg",
               Stored("Eve", "\x01MSGID: 21:1/105 " + std::to_string(i) + "\rstored " + std::to_string(i) + "\r"));
  for (const char* left : {"3 messages from 21:1/105 left", "1 message from 21:1/105 left", "1 entry imported"}) {
    ASSERT_EQ(Import("b"), 0);
    EXPECT_EQ(out.rfind(left, 0), 0u) << out;
  }
  names = Names("b/scrawl.dat");
  EXPECT_EQ(std::vector<std::string>(names.end() - 5, names.end()),
            (std::vector<std::string>{"stored 2", "stored 3", "stored 4", "stored 5", "stored 6"}));
}

TEST_F(FtnBoundsTest, InboundFilesThatAreNoMessagesArePassedOverAndTheRestComeIn) {
  StartB();
  const std::string in = dir + "/b/in/";
  WriteBytes(in + "00000001.pkt", "");
  fs::resize_file(in + "00000001.pkt", 64ull << 30);
  ASSERT_EQ(mkfifo((in + "00000002.pkt").c_str(), 0600), 0);
  WriteBytes(dir + "/elsewhere.pkt", PacketOf({Body("through a link", "21:1/103 00000e01")}));
  fs::create_symlink(dir + "/elsewhere.pkt", in + "00000003.pkt");
  WriteBytes(in + "00000004.pkt", PacketOf({Body("good", "21:1/103 00000e02")}));
  WriteBytes(in + "2.msg", Stored("Dave", "\x01MSGID: 21:1/104 2\rtwo\r"));
  ASSERT_EQ(mkfifo((in + "3.msg").c_str(), 0600), 0);
  WriteBytes(in + "4.msg", "");
  fs::resize_file(in + "4.msg", 64ull << 30);
  const std::string secret = Stored("root", "root:$y$j9T$secret:19000:0:99999:7:::\r");
  WriteBytes(dir + "/shadow", secret);
  fs::create_symlink(dir + "/shadow", in + "5.msg");
  fs::create_directory(in + "6.msg");
  WriteBytes(in + "7.msg", Stored("Dave", "\x01MSGID: 21:1/104 7\rseven\r"));

  testing::internal::CaptureStderr();
  EXPECT_EQ(Import("b"), 1) << out;
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "scrawl-wall: 00000001.pkt moved to bad/: larger than 16777216 bytes (most_packet_bytes)\n"
            "scrawl-wall: 00000002.pkt moved to bad/: not a regular file\n"
            "scrawl-wall: 00000003.pkt moved to bad/: not a regular file\n"
            "scrawl-wall: 3.msg skipped: not a regular file\n"
            "scrawl-wall: 4.msg skipped: larger than 65727 bytes\n"
            "scrawl-wall: 5.msg skipped: not a regular file\n"
            "scrawl-wall: 6.msg skipped: not a regular file\n");
  EXPECT_EQ(Names("b/scrawl.dat"), (std::vector<std::string>{"good", "two", "seven"}));
  EXPECT_EQ(Files("b/in/bad"), (std::vector<std::string>{"00000001.pkt", "00000002.pkt", "00000003.pkt"}));
  EXPECT_TRUE(fs::is_symlink(in + "bad/00000003.pkt")) << "the link moved, not what it leads to";
  EXPECT_EQ(Bytes(dir + "/shadow"), secret);
  EXPECT_TRUE(fs::exists(dir + "/elsewhere.pkt"));
  // The stored messages after them were read: the next run looks past them.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Import("b"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // A bad/ that is a link is not used: the packet stays where it is.
  fs::remove_all(in + "bad");
  fs::create_directory(dir + "/victim");
  fs::create_directory_symlink(dir + "/victim", in + "bad");
  std::string cut = PacketOf({Body("cut", "21:1/103 00000e03")});
  cut.resize(cut.size() - 9);
  WriteBytes(in + "00000005.pkt", cut);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Import("b"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "scrawl-wall: 00000005.pkt left in place: b/in/bad: a symbolic link, not followed; it was refused: "
            "packet cut short in message 1\n");
  EXPECT_EQ(out, "0 entries imported from 0 packets and the stored messages; 1 refused and left in place\n");
  EXPECT_TRUE(fs::is_empty(dir + "/victim"));
  EXPECT_TRUE(fs::exists(in + "00000005.pkt"));
}

TEST_F(FtnBoundsTest, AMessageOverTheLimitsIsRefused) {
  StartB();
  const std::string in = dir + "/b/in/";
  const std::string longText(ftn::kMostMessageBytes, 'x');
  WriteBytes(in + "00000001.pkt", PacketOf({Body("fine", "21:1/103 00000001"), Body(longText, "21:1/103 00000002")}));
  WriteBytes(in + "2.msg", Stored("Dave", longText + "y"));
  WriteBytes(in + "3.msg", Stored("Dave", "\x01MSGID: 21:1/104 3\rthree\r"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(Import("b"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "scrawl-wall: 00000001.pkt moved to bad/: message 2 longer than 65536 bytes\n"
            "scrawl-wall: 2.msg skipped: larger than 65727 bytes\n");
  EXPECT_EQ(Names("b/scrawl.dat"), (std::vector<std::string>{"three"})) << "nothing of the bad packet";
}

}  // namespace
}  // namespace walltool
