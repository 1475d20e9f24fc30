#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/base/caller.h"
#include "kit/base/exit_codes.h"
#include "kit/bbs/drop_readers.h"
#include "kit/bbs/dropfile.h"
#include "kit/bbs/startup.h"
#include "kit/term/status.h"
#include "kit/term/text_routines.h"
#include "platform/files/files.h"
#include "platform/serial/driver.h"
#include "support/kit_world.h"
#include "support/temp_dir.h"

namespace {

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

struct DropCase {
  const char* name;
  bool useDoorSys;
  std::string content;  // the file in the current directory; empty: `fixture`
  const char* fixture;  // directory under tests/data/dropfiles
  Caller expected;
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

const char* kStart = nullptr;  // a text field that must keep its start value (empty)

const DropCase kDropCases[] = {
    // Layout recognition and ports.
    {"GapCom2", true, GapDoorSys({{1, "COM2:"}}), nullptr,
     {"Jane Roe", "Jane", "Springfield", "2400 BAUD,N,8,1", false, 1, 1, 50, 60, "BBS", "Sysop"}},
    {"GapCom0IsLocal", true, GapDoorSys({{1, "COM0:"}}), nullptr,
     {"Jane Roe", "Jane", "Springfield", "2400 BAUD,N,8,1", true, 0, 1, 50, 60, "BBS", "Sysop"}},
    {"GapUnknownPortKeepsStartValues", true, GapDoorSys({{1, "LPT1:"}}), nullptr,
     {"Jane Roe", "Jane", "Springfield", "2400 BAUD,N,8,1", true, 0, 1, 50, 60, "BBS", "Sysop"}},
    {"GapTimeWithTrailingBlankIsZero", true, GapDoorSys({{19, "45 "}}), nullptr,
     {"Jane Roe", "Jane", "Springfield", "2400 BAUD,N,8,1", false, 0, 1, 50, 0, "BBS", "Sysop"}},
    {"GapNoGraphicsAndSecurityHeldAt65535", true, GapDoorSys({{20, "NG"}, {15, "65537"}}), nullptr,
     {"Jane Roe", "Jane", "Springfield", "2400 BAUD,N,8,1", false, 0, 0, 65535, 60, "BBS", "Sysop"}},
    {"GapLongNameCutTo35", true, GapDoorSys({{10, "ABCDEFGHIJ KLMNOPQRSTUVWXYZ ABCDEFGHIJKLM"}}), nullptr,
     {"Abcdefghij Klmnopqrstuvwxyz Abcdefg", "Abcdefghij", "Springfield", "2400 BAUD,N,8,1", false, 0, 1, 50, 60,
      "BBS", "Sysop"}},
    {"GapShortFileLeavesMissingLinesEmpty", true, Lines({"COM1:", "", "", "", "14400", "", "", "", "", "Al Bo"}),
     nullptr, {"Al Bo", "Al", "", "14400 BAUD,N,8,1", false, 0, 0, 0, 0, "BBS", "Sysop"}},
    {"RemoteAccess200Com3", true, GapDoorSys({{1, "COM3"}, {2, "19200"}, {10, "jane roe"}}), nullptr,
     {"jane roe", "jane", "Springfield", "19200 BAUD,N,8,1", false, 2, 1, 50, 60, "BBS", "Sysop"}},
    {"RemoteAccess200Com0IsLocal", true, GapDoorSys({{1, "COM0"}, {2, "0"}}), nullptr,
     {"JANE ROE", "JANE", "Springfield", "0 BAUD,N,8,1", true, 255, 1, 50, 60, "BBS", "Sysop"}},
    {"RemoteAccess111LocalWithPort0", true, Lines({"JOHN Q PUBLIC", "0", "2400", "30", "GR", "x"}), nullptr,
     {"John Q Public", "John", "Unknown", "2400 BAUD,N,8,1", true, 255, 1, 0, 30, "BBS", "Sysop"}},
    {"RemoteAccess111Port2", true, Lines({"mary-ann o'neil", "2", "9600", "12", "N"}), nullptr,
     {"Mary-Ann O'neil", "Mary-Ann", "Unknown", "9600 BAUD,N,8,1", false, 1, 0, 0, 12, "BBS", "Sysop"}},
    // DORINFO1.DEF: lines trimmed, names joined and capitalised.
    {"DorinfoJohnSmith", false, Dorinfo({}), nullptr,
     {"John Smith", "JOHN", "Boston", "9600", false, 1, 1, 20, 45, "NIGHT OWL", "Alan Smithee"}},
    {"DorinfoEmptyLastNames", false, Dorinfo({{8, ""}, {3, ""}}), nullptr,
     {"John", "JOHN", "Boston", "9600", false, 1, 1, 20, 45, "NIGHT OWL", "Alan"}},
    {"DorinfoAnsiZeroAndBoardUpperCased", false, Dorinfo({{10, "0"}, {1, "My Board"}}), nullptr,
     {"John Smith", "JOHN", "Boston", "9600", false, 1, 0, 20, 45, "MY BOARD", "Alan Smithee"}},
    {"DorinfoAnsiTwo", false, Dorinfo({{10, "2"}}), nullptr,
     {"John Smith", "JOHN", "Boston", "9600", false, 1, 1, 20, 45, "NIGHT OWL", "Alan Smithee"}},
    {"DorinfoEmptyAnsiLineMeansAnsi", false, Dorinfo({{10, ""}}), nullptr,
     {"John Smith", "JOHN", "Boston", "9600", false, 1, 1, 20, 45, "NIGHT OWL", "Alan Smithee"}},
    {"DorinfoPortWithBlanksAroundAndPaddedNumbers", false,
     Dorinfo({{4, "   COM1   "}, {11, "  30  "}, {7, "  JOHN "}}), nullptr,
     {"John Smith", "JOHN", "Boston", "9600", false, 0, 1, 30, 45, "NIGHT OWL", "Alan Smithee"}},
    {"DorinfoCom0IsLocal", false, Dorinfo({{4, "COM0"}}), nullptr,
     {"John Smith", "JOHN", "Boston", "9600", true, 0, 1, 20, 45, "NIGHT OWL", "Alan Smithee"}},
    // Files written by real BBS software.
    {"CyconCapitalsLocal", true, "", "repo-cycon-1994-caps-sec255",
     {"Corporal Clegg", "Corporal", "Media, PA", "0 BAUD,N,8,1", true, 0, 1, 255, 32756, "BBS", "Sysop"}},
    {"MysticRemoteLf", true, "", "repo-demoscene-mystic-remote-lf",
     {"Dexter Cellfish", "Dexter", "Hokksund", "38400 BAUD,N,8,1", false, 0, 1, 255, 999, "BBS", "Sysop"}},
    {"EdanddTrailingComments", true, "", "repo-edandd-local-trailing-comments",
     {"John Stephenson", "John", "Kingston, Ont", "N BAUD,N,8,1", true, 0, 1, 100, 1440, "BBS", "Sysop"}},
    {"OpenolmsSecurity65535", true, "", "repo-openolms-ra-written-sec65535",
     {"Pete Rocca", "Pete", "London             ON CAN", "0 BAUD,N,8,1", true, 0, 1, 65535, 599, "BBS", "Sysop"}},
    {"RooCom4WithoutColon", true, "", "repo-roo-com4-no-colon",
     {"Frank Boyd", "Frank", "Lsiefj", "19200 BAUD,N,8,1", false, 3, 1, 9, 998, "BBS", "Sysop"}},
    {"SpaceaceMixedLineEnds", true, "", "repo-spaceace-local-caps-mixed-eol",
     {"Bean Zilla", "Bean", "BBS Archives", "1 BAUD,N,8,1", true, 0, 1, 99, 452, "BBS", "Sysop"}},
    {"EsterianNonstandardLinesTakenAsTheyStand", true, "", "repo-esterian-nonstandard-fixture",
     {"Y", "Y", "Sysop First Last", "1 BAUD,N,8,1", false, 0, 0, 1200, 1, "BBS", "Sysop"}},
    {"EsterianDorinfo16Lines", false, "", "repo-esterian-dorinfo-16-lines",
     {"Hannibal Player", "HANNIBAL", "Orlando, FL", "19200", false, 0, 1, 100, 9000, "MY BBS NAME",
      "Sysop First Sysop Last"}},
    {"EsterianDorinfoOf8Lines", false, "", "repo-esterian-v15-dorinfo-8-lines",
     {"0 0", "0", kStart, "1", true, 0, 1, 0, 0, "ENIGMA BBS", "Sysop User"}},
};

std::string Field(const char* expected) { return expected ? expected : ""; }

void ExpectCaller(const Caller& e) {
  EXPECT_EQ(CallerInfo.UserName.Str(), Field(e.userName));
  EXPECT_EQ(CallerInfo.FirstName.Str(), Field(e.firstName));
  EXPECT_EQ(CallerInfo.Location.Str(), Field(e.location));
  EXPECT_EQ(CallerInfo.BaudText.Str(), Field(e.baudText));
  EXPECT_EQ(CallerInfo.LocalMode, e.localMode);
  // The port means nothing in local mode.
  if (!e.localMode) {
    EXPECT_EQ(CallerInfo.ComPort, e.comPort);
  }
  EXPECT_EQ(CallerInfo.Ansi, e.ansi);
  EXPECT_EQ(CallerInfo.SecurityLevel, e.securityLevel);
  EXPECT_EQ(CallerInfo.TimeLeft, e.timeLeft);
  EXPECT_EQ(CallerInfo.BbsName.Str(), Field(e.bbsName));
  EXPECT_EQ(CallerInfo.SysopName.Str(), Field(e.sysopName));
}

}  // namespace

class DropFileTest : public KitWorld {
 protected:
  void SetUp() override {
    KitWorld::SetUp();
    UseDoorSys = false;
    UseDoor32 = false;
    DebugLogOn = false;
  }
  void TearDown() override {
    DebugLogOn = false;
    KitWorld::TearDown();
  }

  // The debug log, switched on, in the scratch directory.
  void LogHere() {
    DebugLogOn = true;
    ProgramDirectory = dir.Path() + "/";
  }
  std::string Log() const { return ReadBytes(dir.Path() + "/DEBUG01.QVD"); }

  TempDir dir;
};

class DropFileTable : public DropFileTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropFileTable, FillsTheCallerRecord) {
  const DropCase& c = GetParam();
  UseDoorSys = c.useDoorSys;
  std::string directory;
  if (c.fixture)
    directory = std::string(SCRAWL_TEST_DATA) + "/dropfiles/" + c.fixture;
  else
    WriteBytes(c.useDoorSys ? "DOOR.SYS" : "DORINFO1.DEF", c.content);

  ReadDropFile("1", directory);

  ExpectCaller(c.expected);
  EXPECT_EQ(CallerInfo.NodeNumber.Str(), "01");
  // The status pages were composed from what was read.
  EXPECT_TRUE(StatusTop[1].View().starts_with(ProperName(CallerInfo.UserName))) << StatusTop[1].Str();
}

INSTANTIATE_TEST_SUITE_P(Layouts, DropFileTable, ::testing::ValuesIn(kDropCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Numbers a BBS (or whoever wrote the file) put outside their fields, in
// every layout that has them: each is held to its field's range, and a
// level that is no number reads as 0 and gives no right.
TEST_F(DropFileTest, NumbersOutsideTheirFieldsAreHeldToTheRange) {
  struct Case {
    const char* level;
    const char* minutes;
    uint16_t securityLevel;
    bool known;
    int16_t timeLeft;
  } cases[] = {
      {"-1", "32768", 0, true, 32767},      // once 65535 and -32768
      {"65636", "-5", 65535, true, 0},      // once 100
      {"65536", "70000", 65535, true, 32767},
      {"100x", "60", 0, false, 60},
      {"", "60", 0, false, 60},
      {"65535", "32767", 65535, true, 32767},
  };
  for (const Case& c : cases) {
    for (int layout = 0; layout < 3; ++layout) {
      SCOPED_TRACE(std::string(c.level) + " / " + c.minutes + " in layout " + std::to_string(layout));
      ResetCallerInfo();
      UseDoorSys = layout > 0;
      std::filesystem::remove("DOOR.SYS");
      std::filesystem::remove("DORINFO1.DEF");
      if (layout == 0)
        WriteBytes("DORINFO1.DEF", Dorinfo({{11, c.level}, {12, c.minutes}}));
      else
        WriteBytes("DOOR.SYS", GapDoorSys({{1, layout == 1 ? "COM1:" : "COM1"}, {15, c.level}, {19, c.minutes}}));
      ReadDropFile("1", "");
      EXPECT_EQ(CallerInfo.SecurityLevel, c.securityLevel);
      EXPECT_EQ(CallerInfo.SecurityKnown, c.known);
      EXPECT_EQ(CallerInfo.TimeLeft, c.timeLeft);
    }
  }
  UseDoorSys = true;
  WriteBytes("DOOR.SYS", Lines({"JOHN Q PUBLIC", "1", "2400", "40000", "GR", "x"}));
  ReadDropFile("1", "");
  EXPECT_EQ(CallerInfo.TimeLeft, 32767) << "the layout without a level holds its minutes too";
  EXPECT_TRUE(CallerInfo.SecurityKnown);
}

TEST_F(DropFileTest, NodeTwoStillReadsDorinfo1) {
  WriteBytes("dorinfo1.def", Dorinfo({}));
  WriteBytes("dorinfo2.def", Dorinfo({{7, "WRONG"}}));
  ReadDropFile("2", "");
  EXPECT_EQ(CallerInfo.FirstName.Str(), "JOHN");
}

TEST_F(DropFileTest, AMissingFileEndsWith4AndLogsItsPath) {
  LogHere();
  UseDoorSys = true;
  EXPECT_HALT(ReadDropFile("1", dir.Path()), exitcode::kNoDropFile);
  EXPECT_EQ(Log(), " % 03-07-94  10:30:15   Looking for " + dir.Path() + "/door.sys\r\n" +
                       " % 03-07-94  10:30:15   Could not find " + dir.Path() + "/door.sys\r\n");
  // Nothing reached the caller's line or the local screen.
  EXPECT_TRUE(line.calls.empty());
  EXPECT_EQ(Row(1), "");
}

TEST_F(DropFileTest, AMissingDorinfoEndsWith4) {
  LogHere();
  EXPECT_HALT(ReadDropFile("1", ""), exitcode::kNoDropFile);
  EXPECT_EQ(Log(), " % 03-07-94  10:30:15   Searching For dorinfo1.def\r\n"
                   " % 03-07-94  10:30:15   Could not find dorinfo1.def\r\n");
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
  for (const auto& c : cases) EXPECT_EQ(MissingDropFileLine(c.path), c.line) << c.path;
}

TEST_F(DropFileTest, ADirectoryThatCannotBeEnteredEndsWith6) {
  UseDoorSys = true;
  EXPECT_HALT(ReadDropFile("1", dir.Path() + "/nowhere"), exitcode::kBadDirectory);
  EXPECT_EQ(Row(1), "A Directory Change error has occured trying to locate");
}

TEST_F(DropFileTest, TheDirectoryMayEndInEitherSeparator) {
  UseDoorSys = true;
  std::filesystem::create_directory("drop");
  WriteBytes("drop/DOOR.SYS", GapDoorSys({}));
  for (const char* directory : {"drop", "drop/", "drop\\"}) {
    CallerInfo.UserName = std::string_view();
    ReadDropFile("1", directory);
    EXPECT_EQ(CallerInfo.UserName.Str(), "Jane Roe") << directory;
  }
}

TEST_F(DropFileTest, DebugLinesOfARemoteAccess200Read) {
  LogHere();
  UseDoorSys = true;
  std::filesystem::create_directory("drop");
  WriteBytes("drop/door.sys", GapDoorSys({{1, "COM0"}, {19, "9x"}}));
  ReadDropFile("1", "drop\\");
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
  EXPECT_EQ(CallerInfo.TimeLeft, 0);
}

TEST_F(DropFileTest, DebugLinesOfTheOtherLayouts) {
  LogHere();
  UseDoorSys = true;
  WriteBytes("DOOR.SYS", Lines({"JOHN DOE", "0", "2400", "30", "GR"}));
  ReadDropFile("1", "");
  std::string log = Log();
  // No directory: no "Looking for " line.
  EXPECT_EQ(log.find("Looking for"), std::string::npos);
  EXPECT_NE(log.find("Door.Sys is RemoteAccess 1.11 Style\r\n % 03-07-94  10:30:15   Port : |0|\r\n"
                     " % 03-07-94  10:30:15   Err  : 0\r\n % 03-07-94  10:30:15   Local Mode\r\n"),
            std::string::npos);

  std::filesystem::remove("DEBUG01.QVD");
  WriteBytes("DOOR.SYS", GapDoorSys({}));
  ReadDropFile("1", "");
  EXPECT_NE(Log().find("   Door.Sys is a GAP/PCBoard Style\r\n"), std::string::npos);

  std::filesystem::remove("DEBUG01.QVD");
  UseDoorSys = false;
  WriteBytes("DORINFO1.DEF", Dorinfo({}));
  ReadDropFile("1", "");
  EXPECT_NE(Log().find("   Searching For dorinfo1.def\r\n % 03-07-94  10:30:15   Reading Dorinfo\r\n"),
            std::string::npos);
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
     {"Alice Cooper", "Alice", "Unknown", "115200 BAUD,N,8,1", false, 0, 1, 50, 45, "Synchronet 3.19c-Linux", "Sysop"},
     "fd:5,telnet", "03"},
    {"local-no-real-name",
     {"nuskooler", "nuskooler", "Unknown", "115200 BAUD,N,8,1", true, 0, 1, 255, 256, "ENiGMA 1/2 v0.0.14", "Sysop"},
     "", "02"},
    {"serial-handle-lf",
     {"Bob Smith", "Bob", "Unknown", "38400 BAUD,N,8,1", false, 0, 0, 20, 30, "Mystic BBS v1.12 A48", "Sysop"},
     "fd:4", "07"},
    {"avatar-blanks-node12",
     {"carol king", "carol", "Unknown", "0 BAUD,N,8,1", false, 0, 1, 80, 60, "WWIV 5.9", "Sysop"}, "fd:7,telnet",
     "12"},
    // Not numbers: comm type 0 (local), no time, no ANSI, no node.
    {"bad-lines", {"Dan Dare", "Dan", "Unknown", "fast BAUD,N,8,1", true, 0, 0, 0, 0, "Talisman 0.50", "Sysop"}, "",
     "01"},
    {"short-6-lines",
     {"Eve Online", "Eve", "Unknown", "57600 BAUD,N,8,1", false, 0, 0, 0, 0, "Talisman", "Sysop"}, "fd:9,telnet",
     "01"},
};

class Door32Table : public DropFileTest, public ::testing::WithParamInterface<Door32Case> {
 protected:
  void SetUp() override {
    DropFileTest::SetUp();
    unsetenv("FOSSIL_COM1");
  }
};

TEST_P(Door32Table, FillsTheCallerRecordAndNamesTheLineAndTheNode) {
  const Door32Case& c = GetParam();
  UseDoor32 = true;
  ReadDropFile("1", std::string(SCRAWL_TEST_DATA) + "/door32/" + c.fixture);

  ExpectCaller(c.expected);
  EXPECT_EQ(CallerInfo.NodeNumber.Str(), c.node);
  EXPECT_EQ(platform::PortLine(0), *c.line ? std::string(c.line) : std::string("/dev/ttyS0"));
  EXPECT_TRUE(StatusTop[1].View().ends_with(std::string("[Line ") + c.node + "]")) << StatusTop[1].Str();
}

INSTANTIATE_TEST_SUITE_P(Packages, Door32Table, ::testing::ValuesIn(kDoor32Cases),
                         [](const auto& param) {
                           std::string name = param.param.fixture;
                           std::erase(name, '-');
                           return name;
                         });

TEST_F(DropFileTest, Door32NodeNamesTheDebugLogOfTheWholeRead) {
  LogHere();
  UseDoor32 = true;
  std::filesystem::create_directory("drop");
  WriteBytes("drop/Door32.Sys", Lines({"2", "6", "38400", "Night Owl", "1", "Jo Ann", "jo", "10", "20", "1", "3"}));
  ReadDropFile("1", "drop");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/DEBUG01.QVD"));
  const std::string stamp = " % 03-07-94  10:30:15   ";
  EXPECT_EQ(ReadBytes(dir.Path() + "/DEBUG03.QVD"),
            stamp + "Looking for drop/door32.sys\r\n" +      //
                stamp + "Reading Door32.Sys\r\n" +           //
                stamp + "Comm : |2|\r\n" +                   //
                stamp + "Err  : 0\r\n" +                     //
                stamp + "Handle : |6|\r\n" +                 //
                stamp + "Node : |3|\r\n" +                   //
                stamp + "Successfully read Door32.Sys\r\n" +  //
                stamp + "Function : GetSysDir\r\n" +         //
                stamp + ".\\\r\n" +                          //
                stamp + "Message name = \r\n" +              //
                stamp + "GetDorinfo completed successfully!\r\n");
}

TEST_F(DropFileTest, AMissingDoor32EndsWith4) {
  LogHere();
  UseDoor32 = true;
  EXPECT_HALT(ReadDropFile("1", ""), exitcode::kNoDropFile);
  EXPECT_EQ(Log(), " % 03-07-94  10:30:15   Could not find door32.sys\r\n");
}

TEST_F(DropFileTest, TheSysopsFossilSettingWinsOverTheHandle) {
  UseDoor32 = true;
  WriteBytes("DOOR32.SYS", Lines({"2", "6", "38400", "Night Owl", "1", "Jo Ann", "jo", "10", "20", "1", "3"}));
  setenv("FOSSIL_COM1", "stdio", 1);
  ReadDropFile("1", "");
  EXPECT_EQ(platform::PortLine(0), "stdio");
  unsetenv("FOSSIL_COM1");
  EXPECT_EQ(platform::PortLine(0), "fd:6,telnet");
  SetKitStartValues();
  EXPECT_EQ(platform::PortLine(0), "/dev/ttyS0") << "forgotten with the start values";
}

TEST_F(DropFileTest, ANamedLineMakesALocalDropFileARemoteCallerOnCom1) {
  WriteBytes("DORINFO1.DEF", Dorinfo({{4, "COM0"}}));
  WriteBytes("DOOR.SYS", GapDoorSys({{1, "COM0:"}}));
  WriteBytes("DOOR32.SYS", Lines({"0", "0", "38400", "Night Owl", "1", "Jo Ann", "jo", "10", "20", "1", "3"}));
  for (int kind = 0; kind < 3; ++kind) {
    SetKitStartValues();
    CallerOnLine = true;
    UseDoorSys = kind == 1;
    UseDoor32 = kind == 2;
    CallerInfo.ComPort = 3;
    ReadDropFile("1", "");
    EXPECT_FALSE(CallerInfo.LocalMode) << kind;
    EXPECT_EQ(CallerInfo.ComPort, 0) << kind;
  }
  // Without it, local stays local; and a remote caller keeps the port named.
  SetKitStartValues();
  ReadDropFile("1", "");
  EXPECT_TRUE(CallerInfo.LocalMode);
  CallerOnLine = true;
  WriteBytes("DORINFO1.DEF", Dorinfo({}));
  ReadDropFile("1", "");
  EXPECT_FALSE(CallerInfo.LocalMode);
  EXPECT_EQ(CallerInfo.ComPort, 1);
}

TEST_F(DropFileTest, ADropFileThatCannotBeOpenedIsARunTimeError) {
  std::filesystem::create_directory("DORINFO1.DEF");
  EXPECT_HALT(ReadDropFile("1", ""), 5);

  UseDoorSys = true;
  WriteBytes("DOOR.SYS", GapDoorSys({}));
  platform::SetFileFault([](platform::FileOp op, const std::string&) { return op == platform::FileOp::kRead ? EIO : 0; });
  EXPECT_HALT(ReadDropFile("1", ""), 100);
}
