// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/base/caller.h"
#include "kit/base/exit_codes.h"
#include "kit/bbs/debug_log.h"
#include "kit/bbs/drop_lines.h"
#include "kit/bbs/drop_readers.h"
#include "kit/bbs/dropfile.h"
#include "kit/bbs/startup.h"
#include "kit/term/status.h"
#include "kit/term/text_routines.h"
#include "platform/files/files.h"
#include "platform/serial/driver.h"
#include "platform/text/shown_text.h"
#include "support/kit_world.h"
#include "support/temp_dir.h"

namespace {

// The row of the drop file that the BBS names so ("DOOR.SYS").
const kit::DropFileType& TypeNamed(std::string_view name) {
  for (const kit::DropFileType& type : kit::DropFileTypes())
    if (platform::UpperCased(type.fileName) == name) return type;
  ADD_FAILURE() << "no drop file type " << name;
  return kit::DefaultDropFileType();
}

// What the caller record holds after a read.
struct Caller {
  const char* userName;
  const char* firstName;
  const char* location;
  const char* baudText;
  bool localMode;
  int comPort;
  int ansi;
  int securityLevel;
  int timeLeft;
  const char* bbsName;
  const char* sysopName;
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// A GAP/PCBoard DOOR.SYS of 21 lines, with the given lines replaced.
std::string GapDoorSys(std::vector<std::pair<int, std::string>> changes) {
  std::vector<std::string> lines = {"COM1:", "2400", "8",  "1",          "2400",       "Y",  "N",
                                    "Y",     "Y",    "JANE ROE", "Springfield", "555", "555",    "pw",
                                    "50",    "3",    "01/01/94", "3600",        "60",  "GR",     "24"};
  for (auto& [number, text] : changes) lines[number - 1] = text;
  return Lines(lines);
}

// A DORINFO1.DEF with the given lines replaced.
std::string Dorinfo(std::vector<std::pair<int, std::string>> changes) {
  std::vector<std::string> lines = {"Night Owl", "ALAN", "SMITHEE", "COM2", "9600", "0",
                                    "JOHN",      "SMITH", "Boston", "1",    "20",   "45"};
  for (auto& [number, text] : changes) lines[number - 1] = text;
  return Lines(lines);
}

using Reader = kit::DropRead (*)(std::string_view bytes, const kit::CallerRecord& caller);

struct DropCase {
  const char* name;
  Reader read;
  std::string content;  // the file's bytes; empty: `fixture`
  const char* fixture;  // a file under tests/data/dropfiles
  Caller expected;
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

const char* kStart = nullptr;  // a text field that must keep its start value (empty)

std::string Fixture(const std::string& path) { return ReadBytes(std::string(SCRAWL_TEST_DATA) + "/" + path); }

const DropCase kDropCases[] = {
    // Layout recognition and ports.
    {"GapCom2",
     kit::ParseDoorSys,
     GapDoorSys({{1, "COM2:"}}),
     nullptr,
     {"Jane Roe", "Jane", "Springfield", "2400 BAUD,N,8,1", false, 1, 1, 50, 60, "BBS", "Sysop"}},
    {"GapCom0IsLocal",
     kit::ParseDoorSys,
     GapDoorSys({{1, "COM0:"}}),
     nullptr,
     {"Jane Roe", "Jane", "Springfield", "2400 BAUD,N,8,1", true, 0, 1, 50, 60, "BBS", "Sysop"}},
    {"GapUnknownPortKeepsStartValues",
     kit::ParseDoorSys,
     GapDoorSys({{1, "LPT1:"}}),
     nullptr,
     {"Jane Roe", "Jane", "Springfield", "2400 BAUD,N,8,1", true, 0, 1, 50, 60, "BBS", "Sysop"}},
    {"GapTimeWithTrailingBlankIsZero",
     kit::ParseDoorSys,
     GapDoorSys({{19, "45 "}}),
     nullptr,
     {"Jane Roe", "Jane", "Springfield", "2400 BAUD,N,8,1", false, 0, 1, 50, 0, "BBS", "Sysop"}},
    {"GapNoGraphicsAndSecurityHeldAt65535",
     kit::ParseDoorSys,
     GapDoorSys({{20, "NG"}, {15, "65537"}}),
     nullptr,
     {"Jane Roe", "Jane", "Springfield", "2400 BAUD,N,8,1", false, 0, 0, 65535, 60, "BBS", "Sysop"}},
    {"GapLongNameCutTo35",
     kit::ParseDoorSys,
     GapDoorSys({{10, "ABCDEFGHIJ KLMNOPQRSTUVWXYZ ABCDEFGHIJKLM"}}),
     nullptr,
     {"Abcdefghij Klmnopqrstuvwxyz Abcdefg", "Abcdefghij", "Springfield", "2400 BAUD,N,8,1", false, 0, 1, 50, 60, "BBS",
      "Sysop"}},
    {"GapShortFileLeavesMissingLinesEmpty",
     kit::ParseDoorSys,
     Lines({"COM1:", "", "", "", "14400", "", "", "", "", "Al Bo"}),
     nullptr,
     {"Al Bo", "Al", "", "14400 BAUD,N,8,1", false, 0, 0, 0, 0, "BBS", "Sysop"}},
    {"GapLinesEndingInLoneCrOrLfAndAtCtrlZ",
     kit::ParseDoorSys,
     "COM2:\r2400\n8\r1\n2400\r\nY\nN\nY\nY\nJANE ROE\rSpringfield\x1a"
     "555\r\n",
     nullptr,
     {"Jane Roe", "Jane", "Springfield", "2400 BAUD,N,8,1", false, 1, 0, 0, 0, "BBS", "Sysop"}},
    {"RemoteAccess200Com3",
     kit::ParseDoorSys,
     GapDoorSys({{1, "COM3"}, {2, "19200"}, {10, "jane roe"}}),
     nullptr,
     {"jane roe", "jane", "Springfield", "19200 BAUD,N,8,1", false, 2, 1, 50, 60, "BBS", "Sysop"}},
    {"RemoteAccess200Com0IsLocal",
     kit::ParseDoorSys,
     GapDoorSys({{1, "COM0"}, {2, "0"}}),
     nullptr,
     {"JANE ROE", "JANE", "Springfield", "0 BAUD,N,8,1", true, 255, 1, 50, 60, "BBS", "Sysop"}},
    {"RemoteAccess111LocalWithPort0",
     kit::ParseDoorSys,
     Lines({"JOHN Q PUBLIC", "0", "2400", "30", "GR", "x"}),
     nullptr,
     {"John Q Public", "John", "Unknown", "2400 BAUD,N,8,1", true, 255, 1, 0, 30, "BBS", "Sysop"}},
    {"RemoteAccess111Port2",
     kit::ParseDoorSys,
     Lines({"mary-ann o'neil", "2", "9600", "12", "N"}),
     nullptr,
     {"Mary-Ann O'neil", "Mary-Ann", "Unknown", "9600 BAUD,N,8,1", false, 1, 0, 0, 12, "BBS", "Sysop"}},
    // DORINFO1.DEF: lines trimmed, names joined and capitalised.
    {"DorinfoJohnSmith",
     kit::ParseDorinfo,
     Dorinfo({}),
     nullptr,
     {"John Smith", "JOHN", "Boston", "9600", false, 1, 1, 20, 45, "NIGHT OWL", "Alan Smithee"}},
    {"DorinfoEmptyLastNames",
     kit::ParseDorinfo,
     Dorinfo({{8, ""}, {3, ""}}),
     nullptr,
     {"John", "JOHN", "Boston", "9600", false, 1, 1, 20, 45, "NIGHT OWL", "Alan"}},
    {"DorinfoAnsiZeroAndBoardUpperCased",
     kit::ParseDorinfo,
     Dorinfo({{10, "0"}, {1, "My Board"}}),
     nullptr,
     {"John Smith", "JOHN", "Boston", "9600", false, 1, 0, 20, 45, "MY BOARD", "Alan Smithee"}},
    {"DorinfoAnsiTwo",
     kit::ParseDorinfo,
     Dorinfo({{10, "2"}}),
     nullptr,
     {"John Smith", "JOHN", "Boston", "9600", false, 1, 1, 20, 45, "NIGHT OWL", "Alan Smithee"}},
    {"DorinfoEmptyAnsiLineMeansAnsi",
     kit::ParseDorinfo,
     Dorinfo({{10, ""}}),
     nullptr,
     {"John Smith", "JOHN", "Boston", "9600", false, 1, 1, 20, 45, "NIGHT OWL", "Alan Smithee"}},
    {"DorinfoPortWithBlanksAroundAndPaddedNumbers",
     kit::ParseDorinfo,
     Dorinfo({{4, "   COM1   "}, {11, "  30  "}, {7, "  JOHN "}}),
     nullptr,
     {"John Smith", "JOHN", "Boston", "9600", false, 0, 1, 30, 45, "NIGHT OWL", "Alan Smithee"}},
    {"DorinfoCom0IsLocal",
     kit::ParseDorinfo,
     Dorinfo({{4, "COM0"}}),
     nullptr,
     {"John Smith", "JOHN", "Boston", "9600", true, 0, 1, 20, 45, "NIGHT OWL", "Alan Smithee"}},
    // Files written by real BBS software.
    {"CyconCapitalsLocal",
     kit::ParseDoorSys,
     "",
     "dropfiles/repo-cycon-1994-caps-sec255/DOOR.SYS",
     {"Corporal Clegg", "Corporal", "Media, PA", "0 BAUD,N,8,1", true, 0, 1, 255, 32756, "BBS", "Sysop"}},
    {"MysticRemoteLf",
     kit::ParseDoorSys,
     "",
     "dropfiles/repo-demoscene-mystic-remote-lf/DOOR.SYS",
     {"Dexter Cellfish", "Dexter", "Hokksund", "38400 BAUD,N,8,1", false, 0, 1, 255, 999, "BBS", "Sysop"}},
    {"EdanddTrailingComments",
     kit::ParseDoorSys,
     "",
     "dropfiles/repo-edandd-local-trailing-comments/DOOR.SYS",
     {"John Stephenson", "John", "Kingston, Ont", "N BAUD,N,8,1", true, 0, 1, 100, 1440, "BBS", "Sysop"}},
    {"OpenolmsSecurity65535",
     kit::ParseDoorSys,
     "",
     "dropfiles/repo-openolms-ra-written-sec65535/DOOR.SYS",
     {"Pete Rocca", "Pete", "London             ON CAN", "0 BAUD,N,8,1", true, 0, 1, 65535, 599, "BBS", "Sysop"}},
    {"RooCom4WithoutColon",
     kit::ParseDoorSys,
     "",
     "dropfiles/repo-roo-com4-no-colon/DOOR.SYS",
     {"Frank Boyd", "Frank", "Lsiefj", "19200 BAUD,N,8,1", false, 3, 1, 9, 998, "BBS", "Sysop"}},
    {"SpaceaceMixedLineEnds",
     kit::ParseDoorSys,
     "",
     "dropfiles/repo-spaceace-local-caps-mixed-eol/DOOR.SYS",
     {"Bean Zilla", "Bean", "BBS Archives", "1 BAUD,N,8,1", true, 0, 1, 99, 452, "BBS", "Sysop"}},
    {"EsterianNonstandardLinesTakenAsTheyStand",
     kit::ParseDoorSys,
     "",
     "dropfiles/repo-esterian-nonstandard-fixture/DOOR.SYS",
     {"Y", "Y", "Sysop First Last", "1 BAUD,N,8,1", false, 0, 0, 1200, 1, "BBS", "Sysop"}},
    {"EsterianDorinfo16Lines",
     kit::ParseDorinfo,
     "",
     "dropfiles/repo-esterian-dorinfo-16-lines/DORINFO1.DEF",
     {"Hannibal Player", "HANNIBAL", "Orlando, FL", "19200", false, 0, 1, 100, 9000, "MY BBS NAME",
      "Sysop First Sysop Last"}},
    {"EsterianDorinfoOf8Lines",
     kit::ParseDorinfo,
     "",
     "dropfiles/repo-esterian-v15-dorinfo-8-lines/DORINFO1.DEF",
     {"0 0", "0", kStart, "1", true, 0, 1, 0, 0, "ENIGMA BBS", "Sysop User"}},
};

std::string Field(const char* expected) { return expected ? expected : ""; }

void ExpectCaller(const kit::CallerRecord& caller, const Caller& e) {
  EXPECT_EQ(caller.UserName.Str(), Field(e.userName));
  EXPECT_EQ(caller.FirstName.Str(), Field(e.firstName));
  EXPECT_EQ(caller.Location.Str(), Field(e.location));
  EXPECT_EQ(caller.BaudText.Str(), Field(e.baudText));
  EXPECT_EQ(caller.LocalMode, e.localMode);
  // The port means nothing in local mode.
  if (!e.localMode) {
    EXPECT_EQ(caller.ComPort, e.comPort);
  }
  EXPECT_EQ(caller.Ansi, e.ansi);
  EXPECT_EQ(caller.SecurityLevel, e.securityLevel);
  EXPECT_EQ(caller.TimeLeft, e.timeLeft);
  EXPECT_EQ(caller.BbsName.Str(), Field(e.bbsName));
  EXPECT_EQ(caller.SysopName.Str(), Field(e.sysopName));
}

// Every field, for the record ReadDropFile leaves against the reader's own.
void ExpectSameCaller(const kit::CallerRecord& a, const kit::CallerRecord& b) {
  EXPECT_EQ(a.UserName.Str(), b.UserName.Str());
  EXPECT_EQ(a.FirstName.Str(), b.FirstName.Str());
  EXPECT_EQ(a.Location.Str(), b.Location.Str());
  EXPECT_EQ(a.BaudText.Str(), b.BaudText.Str());
  EXPECT_EQ(a.ComPort, b.ComPort);
  EXPECT_EQ(a.LocalMode, b.LocalMode);
  EXPECT_EQ(a.Ansi, b.Ansi);
  EXPECT_EQ(a.SecurityLevel, b.SecurityLevel);
  EXPECT_EQ(a.SecurityKnown, b.SecurityKnown);
  EXPECT_EQ(a.TimeLeft, b.TimeLeft);
  EXPECT_EQ(a.BbsName.Str(), b.BbsName.Str());
  EXPECT_EQ(a.SysopName.Str(), b.SysopName.Str());
  EXPECT_EQ(a.StartDate.Str(), b.StartDate.Str());
  EXPECT_EQ(a.StartTime.Str(), b.StartTime.Str());
  EXPECT_EQ(a.NodeNumber.Str(), b.NodeNumber.Str());
}

class DropReaderTable : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropReaderTable, FillsTheCallerRecord) {
  const DropCase& c = GetParam();
  const kit::DropRead read = c.read(c.fixture ? Fixture(c.fixture) : c.content, kit::CallerRecord{});
  ExpectCaller(read.caller, c.expected);
  EXPECT_EQ(read.caller.NodeNumber.Str(), "01");
  EXPECT_EQ(read.comLine, "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, DropReaderTable, ::testing::ValuesIn(kDropCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Numbers a BBS (or whoever wrote the file) put outside their fields, in
// every layout that has them: each is held to its field's range, and a
// level that is no number reads as 0 and gives no right.
TEST(DropReaderTest, NumbersOutsideTheirFieldsAreHeldToTheRange) {
  struct Case {
    const char* level;
    const char* minutes;
    uint16_t securityLevel;
    bool known;
    int16_t timeLeft;
  } cases[] = {
      {"-1", "32768", 0, true, 32767},  // once 65535 and -32768
      {"65636", "-5", 65535, true, 0},  // once 100
      {"65536", "70000", 65535, true, 32767},
      {"4294967396", "4294967396", 65535, true, 32767},  // past 32 bits, once 0
      {"-4294967396", "-99999999999", 0, true, 0},
      {"100x", "60", 0, false, 60},
      {"", "60", 0, false, 60},
      {"65535", "32767", 65535, true, 32767},
  };
  for (const Case& c : cases) {
    for (int layout = 0; layout < 3; ++layout) {
      SCOPED_TRACE(std::string(c.level) + " / " + c.minutes + " in layout " + std::to_string(layout));
      const kit::DropRead read =
          layout == 0
              ? kit::ParseDorinfo(Dorinfo({{11, c.level}, {12, c.minutes}}), kit::CallerRecord{})
              : kit::ParseDoorSys(GapDoorSys({{1, layout == 1 ? "COM1:" : "COM1"}, {15, c.level}, {19, c.minutes}}),
                                  kit::CallerRecord{});
      EXPECT_EQ(read.caller.SecurityLevel, c.securityLevel);
      EXPECT_EQ(read.caller.SecurityKnown, c.known);
      EXPECT_EQ(read.caller.TimeLeft, c.timeLeft);
    }
  }
  const kit::DropRead read =
      kit::ParseDoorSys(Lines({"JOHN Q PUBLIC", "1", "2400", "40000", "GR", "x"}), kit::CallerRecord{});
  EXPECT_EQ(read.caller.TimeLeft, 32767) << "the layout without a level holds its minutes too";
  EXPECT_TRUE(read.caller.SecurityKnown);
}

// The debug lines of each read, in order; the file's path and the lines
// after the read are ReadDropFile's.
TEST(DropReaderTest, DebugLinesOfEachLayout) {
  struct Case {
    const char* name;
    Reader read;
    std::string bytes;
    std::vector<std::string> debug;
  } cases[] = {
      {"RemoteAccess200",
       kit::ParseDoorSys,
       GapDoorSys({{1, "COM0"}, {19, "9x"}}),
       {"Door.Sys is RemoteAccess 2.00 Style", "Port : |COM0|", "Local Mode", "Err  : 2", "Succesfully read Door.Sys"}},
      {"RemoteAccess111",
       kit::ParseDoorSys,
       Lines({"JOHN DOE", "0", "2400", "30", "GR"}),
       {"Door.Sys is RemoteAccess 1.11 Style", "Port : |0|", "Err  : 0", "Local Mode", "Succesfully read Door.Sys"}},
      {"GapPcBoard",
       kit::ParseDoorSys,
       GapDoorSys({}),
       {"Door.Sys is a GAP/PCBoard Style", "Succesfully read Door.Sys"}},
      {"Dorinfo", kit::ParseDorinfo, Dorinfo({}), {"Reading Dorinfo"}},
      {"Door32Telnet",
       kit::ParseDoor32,
       Lines({"2", "6", "38400", "Night Owl", "1", "Jo Ann", "jo", "10", "20", "1", "3"}),
       {"Reading Door32.Sys", "Comm : |2|", "Err  : 0", "Handle : |6|", "Software : |Night Owl|", "Node : |3|",
        "Successfully read Door32.Sys"}},
      {"Door32Local",
       kit::ParseDoor32,
       Lines({"0", "0", "38400", "Night Owl", "1", "Jo Ann", "jo", "10", "20", "1", "3"}),
       {"Reading Door32.Sys", "Comm : |0|", "Err  : 0", "Local Mode", "Software : |Night Owl|", "Node : |3|",
        "Successfully read Door32.Sys"}},
      {"Door32Empty",
       kit::ParseDoor32,
       "",
       {"Reading Door32.Sys", "Comm : ||", "Err  : 1", "Local Mode", "Software : ||", "Node : ||",
        "Successfully read Door32.Sys"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(c.bytes, kit::CallerRecord{}).debug, c.debug) << c.name;
}

// The lines a reader sees are the lines the platform's text file gives,
// however the file ends its lines.
TEST(DropLinesTest, SplitAsTheTextFileReadsThem) {
  TempDir dir;
  const std::string longLine(300, 'x');
  const std::string many = [] {
    std::string text;
    for (int n = 1; n <= 40; ++n) text += std::to_string(n) + "\n";
    return text;
  }();
  for (const std::string& bytes : {std::string(""), std::string("A"), std::string("A\r\nB\r\n"),
                                   std::string("A\rB\nC"), std::string("\r\r\n\n"), std::string("A\x1a" "B\r\n"),
                                   std::string("\x1a" "A"), std::string("A\r\x1a"), std::string("A\0B\tC\n", 6),
                                   longLine + "\r\n" + "next", many}) {
    const std::string path = dir.Path() + "/DROP.TXT";
    WriteBytes(path, bytes);
    platform::TextFile file;
    ASSERT_TRUE(file.Open(path));
    kit::DropLines expected;
    for (int n = 1; n <= kit::kMaxDropLines && file.ReadLine(expected.line[n], kit::kDropLineLength); ++n) {
    }
    file.Close();
    const kit::DropLines lines = kit::SplitDropLines(bytes);
    for (int n = 1; n <= kit::kMaxDropLines; ++n) EXPECT_EQ(lines[n], expected[n]) << "line " << n << " of " << bytes;
  }
}

struct Door32Case {
  const char* fixture;  // directory under tests/data/door32
  Caller expected;
  const char* line;  // COM1's line; empty: none named
  const char* node;
};
void PrintTo(const Door32Case& c, std::ostream* os) { *os << c.fixture; }

const Door32Case kDoor32Cases[] = {
    {"telnet-socket-crlf",
     {"Alice Cooper", "Alice", "Unknown", "115200 BAUD,N,8,1", false, 0, 1, 50, 45, "BBS", "Sysop"},
     "fd:5,telnet", "03"},
    {"local-no-real-name",
     {"nuskooler", "nuskooler", "Unknown", "115200 BAUD,N,8,1", true, 0, 1, 255, 256, "BBS", "Sysop"},
     "", "02"},
    {"serial-handle-lf",
     {"Bob Smith", "Bob", "Unknown", "38400 BAUD,N,8,1", false, 0, 0, 20, 30, "BBS", "Sysop"},
     "fd:4", "07"},
    {"avatar-blanks-node12",
     {"carol king", "carol", "Unknown", "0 BAUD,N,8,1", false, 0, 1, 80, 60, "BBS", "Sysop"}, "fd:7,telnet",
     "12"},
    // Not numbers: comm type 0 (local), no time, no ANSI, no node.
    {"bad-lines", {"Dan Dare", "Dan", "Unknown", "fast BAUD,N,8,1", true, 0, 0, 0, 0, "BBS", "Sysop"}, "",
     "01"},
    {"short-6-lines",
     {"Eve Online", "Eve", "Unknown", "57600 BAUD,N,8,1", false, 0, 0, 0, 0, "BBS", "Sysop"}, "fd:9,telnet",
     "01"},
    {"magicka-socket",
     {"Alice Cooper", "Alice", "Unknown", "38400 BAUD,N,8,1", false, 0, 1, 20, 45, "BBS", "Sysop"}, "fd:7,telnet",
     "02"},
};

class Door32Table : public ::testing::TestWithParam<Door32Case> {};

TEST_P(Door32Table, FillsTheCallerRecordAndNamesTheLineAndTheNode) {
  const Door32Case& c = GetParam();
  const kit::DropRead read =
      kit::ParseDoor32(Fixture(std::string("door32/") + c.fixture + "/DOOR32.SYS"), kit::CallerRecord{});
  ExpectCaller(read.caller, c.expected);
  EXPECT_EQ(read.caller.NodeNumber.Str(), c.node);
  EXPECT_EQ(read.comLine, c.line);
}

INSTANTIATE_TEST_SUITE_P(Packages, Door32Table, ::testing::ValuesIn(kDoor32Cases),
                         [](const auto& param) {
                           std::string name = param.param.fixture;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace

class DropFileTest : public KitWorld {
 protected:
  void SetUp() override {
    KitWorld::SetUp();
    kit::SwitchDebugLog(false);
  }
  void TearDown() override {
    kit::SwitchDebugLog(false);
    KitWorld::TearDown();
  }

  // The debug log, switched on, in the scratch directory.
  void LogHere() {
    kit::SwitchDebugLog(true);
    kit::SetProgramDirectory(dir.Path() + "/");
  }
  std::string Log() const { return ReadBytes(dir.Path() + "/DEBUG01.QVD"); }

  TempDir dir;
};

// ReadDropFile gives the caller the record the reader made of the file,
// names the line it names, and composes the status pages from it.
TEST_F(DropFileTest, TheCallerIsWhatTheReaderMadeOfTheFile) {
  unsetenv("FOSSIL_COM1");
  const struct {
    const char* name;
    Reader read;
    std::string bytes;
    const char* line;
  } families[] = {
      {"DORINFO1.DEF", kit::ParseDorinfo, Dorinfo({}), "/dev/ttyS0"},
      {"DOOR.SYS", kit::ParseDoorSys, GapDoorSys({{1, "COM2:"}}), "/dev/ttyS0"},
      {"DOOR32.SYS", kit::ParseDoor32,
       Lines({"2", "6", "38400", "Night Owl", "1", "Jo Ann", "jo", "10", "20", "1", "3"}), "fd:6,telnet"},
  };
  for (const auto& family : families) {
    SCOPED_TRACE(family.name);
    kit::SetKitStartValues();
    WriteBytes(family.name, family.bytes);
    const kit::CallerRecord before = kit::CallerInfo;
    kit::ReadDropFile("", TypeNamed(family.name));
    ExpectSameCaller(kit::CallerInfo, family.read(family.bytes, before).caller);
    EXPECT_EQ(platform::PortLine(0), family.line);
    EXPECT_TRUE(kit::StatusLine.top[1].View().starts_with(kit::ProperName(kit::CallerInfo.UserName)))
        << kit::StatusLine.top[1].Str();
    EXPECT_TRUE(kit::StatusLine.top[1].View().ends_with("[Line " + kit::CallerInfo.NodeNumber.Str() + "]"))
        << kit::StatusLine.top[1].Str();
  }
}

TEST_F(DropFileTest, NodeTwoStillReadsDorinfo1) {
  WriteBytes("dorinfo1.def", Dorinfo({}));
  WriteBytes("dorinfo2.def", Dorinfo({{7, "WRONG"}}));
  kit::CallerInfo.NodeNumber = std::string_view("02");
  kit::ReadDropFile("");
  EXPECT_EQ(kit::CallerInfo.FirstName.Str(), "JOHN");
}

// The name in capitals, as DOS keeps it and the node wrapper copies it in,
// is the drop file; another spelling only where there is none.
TEST_F(DropFileTest, TheNameInCapitalsWinsOverAnotherSpellingBesideIt) {
  unsetenv("FOSSIL_COM1");
  const auto door32 = [](const char* name) {
    return Lines({"0", "0", "38400", "Night Owl", "1", name, "jo", "10", "20", "1", "3"});
  };
  const struct {
    const char* name;
    std::string copied;  // under the name in capitals
    std::string other;   // under the table's own spelling, in small letters
  } cases[] = {
      {"DORINFO1.DEF", Dorinfo({}), Dorinfo({{7, "PLANTED"}})},
      {"DOOR.SYS", GapDoorSys({}), GapDoorSys({{10, "PLANTED NAME"}})},
      {"DOOR32.SYS", door32("Jo Ann"), door32("Planted Name")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const kit::DropFileType& type = TypeNamed(c.name);
    const std::string small(type.fileName);
    WriteBytes(small, c.other);
    WriteBytes(c.name, c.copied);
    for (const std::string* expected : {&c.copied, &c.other}) {
      kit::SetKitStartValues();
      const kit::CallerRecord before = kit::CallerInfo;
      kit::ReadDropFile("", type);
      ExpectSameCaller(kit::CallerInfo, type.read(*expected, before).caller);
      std::filesystem::remove(c.name);  // then only the other spelling is there
    }
    std::filesystem::remove(small);
  }
}

TEST_F(DropFileTest, AMissingFileEndsWith4AndLogsItsPath) {
  LogHere();
  EXPECT_HALT(kit::ReadDropFile(dir.Path(), kit::DropFileTypeAskedFor("/DSYS")), kit::exitcode::kNoDropFile);
  EXPECT_EQ(Log(), " % 03-07-94  10:30:15   Looking for " + dir.Path() + "/door.sys\r\n" +
                       " % 03-07-94  10:30:15   Could not find " + dir.Path() + "/door.sys\r\n");
  // Nothing reached the caller's line or the local screen.
  EXPECT_TRUE(line.calls.empty());
  EXPECT_EQ(Row(1), "");
}

TEST_F(DropFileTest, AMissingDorinfoEndsWith4) {
  LogHere();
  EXPECT_HALT(kit::ReadDropFile(""), kit::exitcode::kNoDropFile);
  EXPECT_EQ(Log(), " % 03-07-94  10:30:15   Searching For dorinfo1.def\r\n"
                   " % 03-07-94  10:30:15   Could not find dorinfo1.def\r\n");
}

// The configuration's names stand in where the drop file is silent, and
// only there.
TEST_F(DropFileTest, TheConfiguredNamesFillWhatTheDropFileDoesNotName) {
  const struct {
    const char* name;
    const char* file;
    std::string content;
    const char* configBbs;
    const char* configSysop;
    const char* bbs;
    const char* sysop;
  } cases[] = {
      {"door.sys names neither", "DOOR.SYS", GapDoorSys({}), "Night Owl", "Sam Sysop", "Night Owl", "Sam Sysop"},
      {"nothing configured", "DOOR.SYS", GapDoorSys({}), "", "", "BBS", "Sysop"},
      {"dorinfo names both", "DORINFO1.DEF", Dorinfo({}), "Moon BBS", "Sam Sysop", "NIGHT OWL", "Alan Smithee"},
      {"dorinfo names no sysop", "DORINFO1.DEF", Dorinfo({{2, ""}, {3, ""}}), "Moon BBS", "Jo Admin", "NIGHT OWL",
       "Jo Admin"},
      // Line 4 is the software's name, never the BBS's.
      {"door32.sys of Magicka", "DOOR32.SYS", Fixture("door32/magicka-socket/DOOR32.SYS"), "Night Owl",
       "Sam Sysop", "Night Owl", "Sam Sysop"},
      {"door32.sys of Mystic", "DOOR32.SYS", Fixture("door32/serial-handle-lf/DOOR32.SYS"), "Night Owl", "",
       "Night Owl", "Sysop"},
      {"door32.sys, nothing configured", "DOOR32.SYS", Fixture("door32/serial-handle-lf/DOOR32.SYS"), "", "",
       "BBS", "Sysop"},
  };
  // The handles on line 2 are no lines here: the sysop's FOSSIL_COM1 wins.
  setenv("FOSSIL_COM1", "/dev/null", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(c.file, c.content);
    kit::ReadDropFile("", TypeNamed(c.file), {c.configBbs, c.configSysop});
    EXPECT_EQ(kit::CallerInfo.BbsName.Str(), c.bbs);
    EXPECT_EQ(kit::CallerInfo.SysopName.Str(), c.sysop);
    EXPECT_EQ(kit::StatusLine.bottom[2].Str(), "Sysop Name: " + kit::ProperName(c.sysop));
    EXPECT_EQ(kit::StatusLine.top[2].Str(), "BBS Name:   " + kit::ProperName(c.bbs));
  }
  unsetenv("FOSSIL_COM1");
}

TEST_F(DropFileTest, TheMissingFileLineNamesTheFileAndItsWholeDirectory) {
  const std::string here = std::filesystem::current_path().string();
  const struct {
    const char* path;
    std::string line;
  } cases[] = {
      {"dorinfo1.def", "no DORINFO1.DEF in " + here},
      {"/srv/bbs/node2/door.sys", "no DOOR.SYS in /srv/bbs/node2"},
      {"drop/door32.sys", "no DOOR32.SYS in " + here + "/drop"},
  };
  for (const auto& c : cases) EXPECT_EQ(kit::MissingDropFileLine(c.path), c.line) << c.path;
}

TEST_F(DropFileTest, ADirectoryThatCannotBeEnteredEndsWith6) {
  EXPECT_HALT(kit::ReadDropFile(dir.Path() + "/nowhere", kit::DropFileTypeAskedFor("/DSYS")), kit::exitcode::kBadDirectory);
  EXPECT_EQ(Row(1), "A Directory Change error has occured trying to locate");
}

TEST_F(DropFileTest, TheDirectoryMayEndInEitherSeparator) {
  std::filesystem::create_directory("drop");
  WriteBytes("drop/DOOR.SYS", GapDoorSys({}));
  for (const char* directory : {"drop", "drop/", "drop\\"}) {
    kit::CallerInfo.UserName = std::string_view();
    kit::ReadDropFile(directory, kit::DropFileTypeAskedFor("/DSYS"));
    EXPECT_EQ(kit::CallerInfo.UserName.Str(), "Jane Roe") << directory;
  }
}

TEST_F(DropFileTest, DebugLinesOfARemoteAccess200Read) {
  LogHere();
  std::filesystem::create_directory("drop");
  WriteBytes("drop/door.sys", GapDoorSys({{1, "COM0"}, {19, "9x"}}));
  kit::ReadDropFile("drop\\", kit::DropFileTypeAskedFor("/DSYS"));
  const std::string stamp = " % 03-07-94  10:30:15   ";
  EXPECT_EQ(Log(), stamp + "Looking for drop/door.sys\r\n" +             //
                       stamp + "Door.Sys is RemoteAccess 2.00 Style\r\n" +  //
                       stamp + "Port : |COM0|\r\n" +                       //
                       stamp + "Local Mode\r\n" +                          //
                       stamp + "Err  : 2\r\n" +                            //
                       stamp + "Succesfully read Door.Sys\r\n" +           //
                       stamp + "Function : GetSysDir\r\n" +                //
                       stamp + ".\\\r\n" +                                 //
                       stamp + "Message name = \r\n" +                     //
                       stamp + "GetDorinfo completed successfully!\r\n");
  EXPECT_EQ(kit::CallerInfo.TimeLeft, 0);
}

TEST_F(DropFileTest, Door32NodeNamesTheDebugLogOfTheWholeRead) {
  LogHere();
  std::filesystem::create_directory("drop");
  WriteBytes("drop/Door32.Sys", Lines({"2", "6", "38400", "Night Owl", "1", "Jo Ann", "jo", "10", "20", "1", "3"}));
  kit::ReadDropFile("drop", kit::DropFileTypeAskedFor("/D32"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/DEBUG01.QVD"));
  const std::string stamp = " % 03-07-94  10:30:15   ";
  EXPECT_EQ(ReadBytes(dir.Path() + "/DEBUG03.QVD"),
            stamp + "Looking for drop/door32.sys\r\n" +      //
                stamp + "Reading Door32.Sys\r\n" +           //
                stamp + "Comm : |2|\r\n" +                   //
                stamp + "Err  : 0\r\n" +                     //
                stamp + "Handle : |6|\r\n" +                 //
                stamp + "Software : |Night Owl|\r\n" +       //
                stamp + "Node : |3|\r\n" +                   //
                stamp + "Successfully read Door32.Sys\r\n" +  //
                stamp + "Function : GetSysDir\r\n" +         //
                stamp + ".\\\r\n" +                          //
                stamp + "Message name = \r\n" +              //
                stamp + "GetDorinfo completed successfully!\r\n");
}

TEST_F(DropFileTest, AMissingDoor32EndsWith4) {
  LogHere();
  EXPECT_HALT(kit::ReadDropFile("", kit::DropFileTypeAskedFor("/D32")), kit::exitcode::kNoDropFile);
  EXPECT_EQ(Log(), " % 03-07-94  10:30:15   Could not find door32.sys\r\n");
}

TEST_F(DropFileTest, TheSysopsFossilSettingWinsOverTheHandle) {
  WriteBytes("DOOR32.SYS", Lines({"2", "6", "38400", "Night Owl", "1", "Jo Ann", "jo", "10", "20", "1", "3"}));
  setenv("FOSSIL_COM1", "stdio", 1);
  kit::ReadDropFile("", kit::DropFileTypeAskedFor("/D32"));
  EXPECT_EQ(platform::PortLine(0), "stdio");
  unsetenv("FOSSIL_COM1");
  EXPECT_EQ(platform::PortLine(0), "fd:6,telnet");
  kit::SetKitStartValues();
  EXPECT_EQ(platform::PortLine(0), "/dev/ttyS0") << "forgotten with the start values";
}

TEST_F(DropFileTest, ANamedLineMakesALocalDropFileARemoteCallerOnCom1) {
  WriteBytes("DORINFO1.DEF", Dorinfo({{4, "COM0"}}));
  WriteBytes("DOOR.SYS", GapDoorSys({{1, "COM0:"}}));
  WriteBytes("DOOR32.SYS", Lines({"0", "0", "38400", "Night Owl", "1", "Jo Ann", "jo", "10", "20", "1", "3"}));
  for (int kind = 0; kind < 3; ++kind) {
    kit::KitEnvironment environment;
    environment.callerOnLine = true;
    kit::SetKitStartValues(environment);
    kit::CallerInfo.ComPort = 3;
    kit::ReadDropFile("", TypeNamed(kind == 0 ? "DORINFO1.DEF" : kind == 1 ? "DOOR.SYS" : "DOOR32.SYS"));
    EXPECT_FALSE(kit::CallerInfo.LocalMode) << kind;
    EXPECT_EQ(kit::CallerInfo.ComPort, 0) << kind;
  }
  // Without it, local stays local; and a remote caller keeps the port named.
  kit::SetKitStartValues();
  kit::ReadDropFile("");
  EXPECT_TRUE(kit::CallerInfo.LocalMode);
  kit::ResetDropFile(true);
  WriteBytes("DORINFO1.DEF", Dorinfo({}));
  kit::ReadDropFile("");
  EXPECT_FALSE(kit::CallerInfo.LocalMode);
  EXPECT_EQ(kit::CallerInfo.ComPort, 1);
}

TEST_F(DropFileTest, ADropFileThatCannotBeOpenedIsARunTimeError) {
  std::filesystem::create_directory("DORINFO1.DEF");
  EXPECT_HALT(kit::ReadDropFile(""), 5);

  WriteBytes("DOOR.SYS", GapDoorSys({}));
  platform::SetFileFault(
      [](platform::FileOp op, const std::string&) { return op == platform::FileOp::kRead ? EIO : 0; });
  EXPECT_HALT(kit::ReadDropFile("", kit::DropFileTypeAskedFor("/DSYS")), 100);
}
