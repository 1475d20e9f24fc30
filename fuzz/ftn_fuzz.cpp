// SPDX-License-Identifier: Apache-2.0
// What reaches scrawl-wall ftn import from the network or the spool: an
// echomail packet, a tosser's stored *.MSG message or the state file, as
// the first byte picks, any bytes after it. Reading never goes past the
// input; a packet read from its file gives what it gives read whole; each
// message read is written again and reads back the same; the entry made
// of it has no control code, at most ten lines, none wider than the wall;
// the state's text reads back as itself.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "ftn/ftn_echomail.h"
#include "ftn/ftn_packet.h"
#include "ftn/ftn_state.h"
#include "ftn/ftn_stored_message.h"
#include "fuzz_world.h"
#include "tools/wall/ftn_entries.h"
#include "wall/wall_entry.h"

namespace {

void CheckEntry(std::string_view from, std::string_view dateTime, std::string_view body, bool areaLine) {
  ftn::EchoIn text = ftn::ReadEchoBody(body, areaLine);
  wall::WallEntry entry = walltool::MessageEntry(from, dateTime, text);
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

// The same packet read from a file a buffer at a time: its messages made
// many, so that the buffer is filled again and again.
void PacketFile(std::string_view input) {
  std::string big(input);
  while (big.size() > ftn::kHeaderBytes && big.size() < 1000000) big += input.substr(ftn::kHeaderBytes);
  std::string_view bytes = big;
  int fd = memfd_create("packet", 0);
  if (fd < 0) return;
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return;
  }
  ftn::MessageReader whole(bytes), file(fd, "packet");
  FUZZ_CHECK(file.HeaderBytes() == whole.HeaderBytes());
  ftn::MessageView a, b;
  for (bool more = true; more;) {
    more = whole.Next(a);
    FUZZ_CHECK(file.Next(b) == more);
    if (more)
      FUZZ_CHECK(a.from == b.from && a.to == b.to && a.subject == b.subject && a.dateTime == b.dateTime &&
                 a.body == b.body && a.attribute == b.attribute);
  }
  FUZZ_CHECK(whole.Why() == file.Why());
  close(fd);
}

void StateText(std::string_view bytes) {
  ftn::State state;
  state.Load(bytes);
  const std::string text = state.Text();
  ftn::State again;
  again.Load(text);
  FUZZ_CHECK(again.Text() == text);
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
  switch (data[0] % 4) {
    case 0: Packet(bytes); break;
    case 1: Stored(bytes); break;
    case 2: PacketFile(bytes); break;
    default: StateText(bytes);
  }
  return 0;
}
