// SPDX-License-Identifier: Apache-2.0
// Two systems of an FTN in one directory tree for the tests of scrawl-wall
// ftn export and import: A (21:1/101) exports into a/out, B (21:1/102)
// imports from b/in, each with its wall and state; packets, echomail texts
// and stored messages as the network brings them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ftn/ftn_packet.h"
#include "tools/wall/wall_tool.h"
#include "wall/wall_world.h"

namespace walltool {

class FtnWorld : public WallWorld {
 protected:
  void SetUp() override {
    WallWorld::SetUp();
    for (const char* d : {"a", "b", "a/out", "b/in"}) std::filesystem::create_directory(dir + "/" + d);
    Conf("a", kConfA);
    Conf("b", kConfB);
  }
  static constexpr char kConfA[] =
      "address = 21:1/101\narea = SCRAWLBOX\norigin = Lab BBS A\noutbound = out\nuplink = 21:1/100\n";
  static constexpr char kConfB[] =
      "address = 21:1/102\narea = scrawlbox\norigin = Lab BBS B\ninbound = in\npassword = PktA101\n"
      "most_per_origin = 0\n";

  void Conf(const std::string& system, const std::string& text) {
    WriteBytes(dir + "/" + system + "/scrawl-ftn.conf", text);
  }
  // The tool's exit code, its output in `out`.
  int Run(std::vector<const char*> words) {
    words.insert(words.begin(), "scrawl-wall");
    out.clear();
    return RunWallTool(static_cast<int>(words.size()), words.data(), out);
  }
  int Export(const char* system) { return Run({"--wall", system, "ftn", "export"}); }
  int Import(const char* system) { return Run({"--wall", system, "ftn", "import"}); }
  // B's first run, which marks where the area stands, so that what comes
  // after it is new.
  void StartB() {
    ASSERT_EQ(Import("b"), 0) << out;
  }
  std::vector<std::string> Files(const std::string& where) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir + "/" + where))
      if (!e.is_directory()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A's packets carried to B's inbound, as a tosser and mailer would.
  void Carry() {
    for (const std::string& name : Files("a/out"))
      std::filesystem::rename(dir + "/a/out/" + name, dir + "/b/in/" + name);
  }
  // The messages of A's packets, as B's tosser would read them.
  std::vector<std::string> SentBodies() {
    std::vector<std::string> bodies;
    for (const std::string& name : Files("a/out")) {
      const std::string bytes = Bytes(dir + "/a/out/" + name);
      ftn::MessageReader reader(bytes);
      for (ftn::MessageView m; reader.Next(m);) bodies.emplace_back(m.body);
      EXPECT_FALSE(reader.Failed()) << reader.Why();
    }
    return bodies;
  }
  static std::string PacketOf(const std::vector<std::string>& bodies, const std::string& password = "PktA101",
                              ftn::Address from = {21, 1, 103, 0}, const std::string& author = "Carol") {
    std::string bytes;
    ftn::AppendPacketHeader({from, {21, 1, 102, 0}, password, {2027, 0, 1, 0, 0, 0}, true}, bytes);
    for (const std::string& body : bodies) {
      ftn::PackedMessage m;
      m.dateTime = "02 Jan 27  10:00:00";
      m.from = author;
      m.to = "All";
      m.body = body;
      ftn::AppendPackedMessage(m, bytes);
    }
    ftn::AppendPacketEnd(bytes);
    return bytes;
  }
  // A message of system C (21:1/103) unless the MSGID says another.
  static std::string Body(const std::string& text, const std::string& msgid, const std::string& area = "SCRAWLBOX",
                          const std::string& origin = "Lab BBS C (21:1/103)") {
    return "AREA:" + area + "\r\x01MSGID: " + msgid + "\r" + text + "\r--- x\r * Origin: " + origin + "\r";
  }
  // A tosser's stored message.
  static std::string Stored(const std::string& from, const std::string& body,
                            const std::string& subject = "Scrawlbox wall") {
    std::string bytes(190, '\0');
    bytes.replace(0, from.size(), from);
    bytes.replace(72, subject.size(), subject);
    bytes.replace(144, 19, "03 Mar 27  01:02:03");
    return bytes + body + '\0';
  }

  std::string out;
};

}  // namespace walltool
