// SPDX-License-Identifier: Apache-2.0
#include "tools/wall/ftn_import.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "ftn/ftn_packet.h"
#include "ftn/ftn_stored_message.h"
#include "platform/files/spool.h"
#include "platform/text/shown_text.h"
#include "tools/wall/ftn_intake.h"
#include "tools/wall/wall_output.h"
#include "tools/wall/wall_tool_exit.h"

namespace walltool {
namespace {

// The most a stored message takes: its header, its longest text, its NUL.
constexpr uint64_t kMostStoredBytes = ftn::kStoredHeaderBytes + ftn::kMostMessageBytes + 1;

struct Tally {
  uint32_t packets = 0, bad = 0;
  uint32_t left = 0;  // refused and left where they are: unreadable, or bad/ not to be used
  // Taken as seen in a run without a state.
  uint32_t seenMessages = 0, seenPackets = 0, seenStored = 0;
};

// In any case, as a mailer names its files.
bool HasExtension(const std::string& name, std::string_view ext) {
  return name.size() > ext.size() && platform::SameIgnoringCase(std::string_view(name).substr(name.size() - ext.size()), ext);
}


class Run {
 public:
  Run(const std::string& wallPath, const FtnSettings& settings, bool fromStart)
      : settings_(settings), intake_(wallPath, settings, fromStart), fromStart_(fromStart) {
    // Without a state of an import the area is taken as it stands now, so
    // that what was erased here does not come back, nor anything old
    // twice; also where an export wrote a new state first.
    asSeen_ = intake_.FirstImport() && !fromStart;
  }

  bool Open(platform::Refusal& refusal) { return inbound_.Open(settings_.config.inbound, refusal); }
  std::vector<std::string> Names() const { return inbound_.Names(); }

  void Packets(const std::vector<std::string>& names) {
    for (const std::string& name : names)
      if (HasExtension(name, ".pkt")) Packet(name);
    intake_.State().KeepOnly(inbound_.Names());
  }
  void Stored(const std::vector<std::string>& names);
  int Finish(std::string& out);

 private:
  void Packet(const std::string& name);
  void Bad(const std::string& name, const std::string& why);
  // "NAME left in place: WHY", counted with the refused ones.
  void LeftInPlace(const std::string& name, const std::string& why);
  // The stored message `name` read into `bytes`; false when it is not one
  // to read (with a line for a file that is no message), or the tosser's
  // high-water mark.
  bool ReadStored(uint32_t number, const std::string& name, std::string& bytes, ftn::StoredMessage& message);

  const FtnSettings& settings_;
  Intake intake_;
  bool fromStart_;
  bool asSeen_ = false;
  platform::Spool inbound_;
  Tally tally_;
};

void Run::Bad(const std::string& name, const std::string& why) {
  std::string refused;
  std::string moved = inbound_.MoveAside(name, ftn::kBadDir, refused);
  if (moved.empty()) {
    LeftInPlace(name, refused + "; it was refused: " + platform::VisibleText(why));
  } else {
    ToolSays(platform::VisibleText(name) + " moved to " + ftn::kBadDir + "/: " + platform::VisibleText(why));
    ++tally_.bad;
  }
}

void Run::LeftInPlace(const std::string& name, const std::string& why) {
  ToolSays(platform::VisibleText(name) + " left in place: " + why);
  ++tally_.left;
}

void Run::Packet(const std::string& name) {
  const ftn::Config& config = settings_.config;
  platform::SpoolFile file;
  switch (platform::Spool::Opened opened = inbound_.OpenFile(name, config.mostPacketBytes, file)) {
    case platform::Spool::Opened::kFile: break;
    case platform::Spool::Opened::kGone: return;  // taken by another run meanwhile
    case platform::Spool::Opened::kUnreadable:
      // Nothing known of it to set it aside for: the next run tries again.
      LeftInPlace(name, platform::Spool::Refused(opened, 0, file));
      return;
    default:
      Bad(name, platform::Spool::Refused(opened, config.mostPacketBytes, file) +
                    (opened == platform::Spool::Opened::kTooLarge ? " (most_packet_bytes)" : ""));
      return;
  }
  const std::string path = inbound_.Path() + "/" + name;
  std::string why;
  {
    // The whole packet checked before anything of it is taken: a damaged
    // one brings in nothing.
    ftn::MessageReader check(file.Descriptor(), path);
    ftn::PacketHeader header;
    if (!ftn::ReadPacketHeader(check.HeaderBytes(), header, why)) return Bad(name, why);
    if (!config.password.empty() && !ftn::SamePassword(header.password, config.password))
      return Bad(name, "wrong password from " + ftn::AddressText(header.orig));
    ftn::MessageView m;
    while (check.Next(m)) {
    }
    if (check.Failed()) return Bad(name, check.Why());
  }
  file.Rewind();
  const ftn::KeptPacket* kept = intake_.State().Kept(name, file.Bytes());
  const uint32_t handled = kept != nullptr ? kept->handled : 0;
  uint32_t left = 0;  // the number of the first message left for a later run
  ftn::MessageReader reader(file.Descriptor(), path);
  ftn::MessageView m;
  while (reader.Next(m)) {
    if (reader.Count() <= handled) continue;
    ftn::EchoIn text = ftn::ReadEchoBody(m.body, true);
    // Tags are one whatever their case, as tossers take them.
    if (!platform::SameIgnoringCase(text.area, config.area)) continue;
    const std::string key = MessageKey(m.from, m.dateTime, m.body, text);
    if (asSeen_) {
      intake_.State().AddSeen(key);
      ++tally_.seenMessages;
    } else if (!intake_.Take(m.from, m.dateTime, text, key) && left == 0) {
      left = reader.Count();
    }
  }
  if (reader.Failed()) ToolFailed(kExitNotAFile, platform::VisibleText(path) + " changed while it was read");
  intake_.State().SetKept(name, file.Bytes(), left == 0 ? 0 : left - 1);
  intake_.Commit();
  // Removed only once its entries are on the disk and the state has them.
  if (left == 0) inbound_.Remove(name, file);
  ++tally_.packets;
  if (asSeen_) ++tally_.seenPackets;
}

bool Run::ReadStored(uint32_t number, const std::string& name, std::string& bytes, ftn::StoredMessage& message) {
  platform::SpoolFile file;
  switch (platform::Spool::Opened opened = inbound_.OpenFile(name, kMostStoredBytes, file)) {
    case platform::Spool::Opened::kFile: break;
    case platform::Spool::Opened::kGone: return false;
    default:
      // The tosser's, so left where it is; the messages after it are read.
      ToolSays(platform::VisibleText(name) + " skipped: " + platform::Spool::Refused(opened, kMostStoredBytes, file));
      return false;
  }
  file.ReadAll(bytes);
  std::string why;
  // A damaged one is the tosser's to mend; nothing of it is taken.
  if (!ftn::ReadStoredMessage(bytes, message, why)) return false;
  return number != ftn::kHighWaterNumber || !ftn::IsHighWaterMark(message);
}

void Run::Stored(const std::vector<std::string>& names) {
  std::vector<std::pair<uint32_t, const std::string*>> numbered;
  for (const std::string& name : names)
    if (uint32_t n = ftn::StoredMessageNumber(name); n != 0) numbered.emplace_back(n, &name);
  std::sort(numbered.begin(), numbered.end());
  ftn::State& state = intake_.State();
  std::string bytes;
  ftn::StoredMessage m;
  // Past the mark when its message still stands there.
  const ftn::StoredMark last = state.Stored();
  size_t first = 0;
  if (!fromStart_ && last.number != 0)
    for (size_t i = 0; i < numbered.size(); ++i)
      if (numbered[i].first == last.number) {
        if (ReadStored(numbered[i].first, *numbered[i].second, bytes, m) &&
            MessageKey(m.from, m.dateTime, m.body, ftn::ReadEchoBody(m.body, false)) == last.key)
          first = i + 1;
        break;
      }
  ftn::StoredMark mark = fromStart_ ? ftn::StoredMark{} : last;
  bool leaving = false;  // a message was left for a later run: the mark stays before it
  for (size_t i = first; i < numbered.size(); ++i) {
    if (!ReadStored(numbered[i].first, *numbered[i].second, bytes, m)) continue;
    ftn::EchoIn text = ftn::ReadEchoBody(m.body, false);
    const std::string key = MessageKey(m.from, m.dateTime, m.body, text);
    if (asSeen_) {
      state.AddSeen(key);
      ++tally_.seenStored;
    } else if (!intake_.Take(m.from, m.dateTime, text, key)) {
      leaving = true;
    }
    if (!leaving) mark = {numbered[i].first, key};
  }
  // Kept while a message left before it still waits.
  if (mark.number != 0 || fromStart_) state.SetStored(mark);
  intake_.Commit();
}

int Run::Finish(std::string& out) {
  intake_.Finish(out);
  if (asSeen_ && tally_.seenStored + tally_.seenMessages > 0)
    out += (intake_.HadState() ? std::string(ftn::kStateName) + " has no import yet"
                               : "no " + std::string(ftn::kStateName)) +
           ": the area's " + Counted(tally_.seenStored, "stored message", "stored messages") +
           " and " + Counted(tally_.seenMessages, "message", "messages") + " in " +
           Counted(tally_.seenPackets, "packet", "packets") +
           " taken as seen; ftn import --from-start takes the stored ones\n";
  out += Counted(intake_.Imported(), "entry", "entries") + " imported from " +
         Counted(tally_.packets, "packet", "packets") + " and the stored messages";
  if (intake_.ErasedByNotices() > 0)
    out += "; " + Counted(intake_.ErasedByNotices(), "erased by its system's notice", "erased by their systems' notices");
  if (tally_.bad > 0) out += "; " + std::to_string(tally_.bad) + " moved to bad/";
  if (tally_.left > 0) out += "; " + std::to_string(tally_.left) + " refused and left in place";
  out += "\n";
  return tally_.bad > 0 || tally_.left > 0 ? kExitUnsound : kExitOk;
}

}  // namespace

int FtnImport(const std::string& wallPath, const FtnSettings& settings, bool fromStart, std::string& out) {
  Run run(wallPath, settings, fromStart);
  // The spool by the trust rule: a directory another user put in its
  // place, or a link to one, is not used.
  if (platform::Refusal refusal; !run.Open(refusal)) {
    if (refusal) ToolFailed(kExitNotAFile, platform::VisibleText(refusal.Line()));
    ToolFailed(kExitNoFtnFile, "inbound directory " + platform::VisibleText(settings.config.inbound) + ": " +
                                   std::strerror(errno));
  }
  const std::vector<std::string> names = run.Names();
  run.Packets(names);
  run.Stored(names);
  return run.Finish(out);
}

}  // namespace walltool
