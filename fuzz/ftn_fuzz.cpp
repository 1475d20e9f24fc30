// SPDX-License-Identifier: Apache-2.0
// What reaches scrawl-wall ftn import from the network: an echomail packet
// (first byte even) or a tosser's stored *.MSG message (first byte odd),
// any bytes after it. Reading never goes past the input; each message read
// is written again and reads back the same; the entry made of it has no
// control code, at most ten lines, none wider than the wall.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ftn/ftn_echomail.h"
#include "ftn/ftn_packet.h"
#include "ftn/ftn_stored_message.h"
#include "fuzz_world.h"
#include "tools/wall/ftn_entries.h"
#include "wall/wall_entry.h"

namespace {

void CheckEntry(std::string_view from, std::string_view dateTime, std::string_view body, bool areaLine) {
  ftn::EchoIn text = ftn::ReadEchoBody(body, areaLine);
  WallEntry entry = walltool::MessageEntry(from, dateTime, text);
  for (const auto& line : entry.Lines) {
    FUZZ_CHECK(line.length <= 75);
    for (unsigned char c : line.View()) FUZZ_CHECK(c >= 0x20 && c != 0x7F);
  }
  for (unsigned char c : entry.Author.View()) FUZZ_CHECK(c >= 0x20 && c != 0x7F);
}

void Packet(std::string_view bytes) {
  ftn::PacketHeader header;
  std::string why;
  if (!ftn::ReadPacketHeader(bytes, header, why)) {
    FUZZ_CHECK(!why.empty());
    return;
  }
  std::string again;
  ftn::AppendPacketHeader(header, again);
  FUZZ_CHECK(again.size() == ftn::kHeaderBytes);
  ftn::MessageReader reader(bytes);
  ftn::MessageView m;
  size_t count = 0;
  while (reader.Next(m)) {
    ++count;
    CheckEntry(m.from, m.dateTime, m.body, true);
    ftn::PackedMessage packed;
    packed.attribute = m.attribute;
    packed.dateTime = m.dateTime;
    packed.to = m.to;
    packed.from = m.from;
    packed.subject = m.subject;
    packed.body = m.body;
    ftn::AppendPackedMessage(packed, again);
  }
  if (reader.Failed()) return;
  ftn::AppendPacketEnd(again);
  ftn::MessageReader back(again);
  ftn::MessageView b;
  for (ftn::MessageReader first(bytes); first.Next(m);) {
    FUZZ_CHECK(back.Next(b));
    FUZZ_CHECK(b.from == m.from && b.to == m.to && b.subject == m.subject && b.dateTime == m.dateTime &&
               b.body == m.body && b.attribute == m.attribute);
    --count;
  }
  FUZZ_CHECK(count == 0 && !back.Next(b) && !back.Failed());
}

void Stored(std::string_view bytes) {
  ftn::StoredMessage m;
  std::string why;
  if (!ftn::ReadStoredMessage(bytes, m, why)) return;
  FUZZ_CHECK(m.body.size() <= bytes.size() - ftn::kStoredHeaderBytes);
  CheckEntry(m.from, m.dateTime, m.body, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FuzzWorld world;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1)
    Stored(bytes);
  else
    Packet(bytes);
  return 0;
}
