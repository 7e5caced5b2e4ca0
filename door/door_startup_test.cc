// Door start-up: the command tail's first word, the configuration file and
// the console log-in of a local call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "door/drop_file.h"
#include "tests/support/test_door.h"

namespace morv::door {
namespace {

namespace fs = std::filesystem;

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("morv_startup_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The path of `name` in the test's directory.
  std::string P(const std::string& name) const {
    return (dir_ / name).string();
  }
  void WriteConfig(const std::string& text) {
    std::ofstream(P("morv.cfg"), std::ios::binary) << text;
  }
  // Runs start-up and returns the exit code it ended with, or -1 when it
  // returned with the call ready.
  int Start(TestDoor& t, const std::string& tail) {
    try {
      t.door.DoorStartup(tail);
    } catch (const ProgramEnd& end) {
      return end.exit_code();
    }
    return -1;
  }
  fs::path dir_;
};

TEST_F(StartupTest, CommandLineMistakes) {
  struct {
    std::string tail, row1, row2;
  } cases[] = {
      {"", "No configuration file given!",
       "Example: DOOR DOORCONF.CFG        (for local or remote use)"},
      {"  local", "Must still include a configuration file for local mode use!",
       "Example: DOOR DOORCONF.CFG        (for local or remote use)"},
      {"local morv.cfg", "Configuration file ( LOCAL  ) not found!", ""},
      {"/ local", "Configuration file ( /  ) is a directory, not a file!", ""},
      // A device is not read for ever.
      {"/dev/zero",
       "Configuration file ( /DEV/ZERO ) is not one: it is over 65536 bytes "
       "long. Run mo",
       "rvcfg to write it again."},
  };
  for (const auto& c : cases) {
    TestDoor t;
    EXPECT_EQ(1, Start(t, c.tail)) << c.tail;
    EXPECT_EQ(c.row1, t.Row(1)) << c.tail;
    EXPECT_EQ(0x0C, t.Attr(1, 1)) << c.tail;
    EXPECT_EQ(c.row2, t.Row(2)) << c.tail;
  }
}

TEST_F(StartupTest, ShortConfigurationIsNamed) {
  WriteConfig("PCBOARD.SYS\r\nTest BBS\r\nSAM\r\n");
  TestDoor t;
  EXPECT_EQ(1, Start(t, P("morv.cfg") + " local"));
  EXPECT_NE(std::string::npos, t.door.Farewell().find("MORV.CFG"));
  EXPECT_NE(std::string::npos, t.door.Farewell().find("3 lines"));
}

TEST_F(StartupTest, LocalLogInAsksNameAndGraphics) {
  WriteConfig(
      "PCBOARD.SYS\r\nTest BBS\r\nSAM\r\nSYSOP\r\n50\r\n10\r\nbull.txt\r\n");
  TestDoor t;
  t.clock.Set(2026, 12, 22, 23, 30, 0);
  t.console.Type("ann o'hara\ryes\r");
  EXPECT_EQ(-1, Start(t, P("MORV.CFG") + " LOCAL"));
  const DoorState& s = t.door.state;
  EXPECT_EQ("Please enter your full complete name? ann o'hara", t.Row(1));
  EXPECT_EQ(0x0E, t.Attr(1, 1));
  EXPECT_EQ("Do you want ANSI graphics (Y/N)? yes", t.Row(2));
  EXPECT_EQ(0x0A, t.Attr(2, 1));
  EXPECT_EQ("ANN O'HARA", s.Call.Caller.UserName);
  EXPECT_EQ("ANN", s.Call.Caller.FirstName);
  EXPECT_EQ(1, s.Call.AnsiEnabled);
  EXPECT_EQ("LOCAL", s.BbsType);
  EXPECT_EQ("Test BBS", s.BoardName);
  EXPECT_EQ("SAM SYSOP", s.SysopName);
  EXPECT_EQ(1, s.Call.ConnectSpeed);
  EXPECT_EQ(1, s.Call.NodeNumber);
  EXPECT_EQ(-1, s.Call.LocalSound);
  EXPECT_EQ(-1, s.Call.CallerAlarm);
  EXPECT_EQ("23:30", s.DoorStartTime);
  EXPECT_EQ(500, s.Call.MinutesLeft);
  EXPECT_EQ(7, s.ConfigurationLines.size());
  // The 500 minutes run past midnight and keep counting down.
  t.clock.Set(2026, 12, 23, 1, 30, 0);
  EXPECT_EQ(380, t.MinutesUntilEnd());
}

// A DOOR.SYS of a caller on node 2, local (COM0:) or remote (COM1:).
std::string DoorSys(const std::string& port,
                    const std::string& name = "JANE DOE") {
  const char* lines[] = {port.c_str(),
                         "38400",
                         "8",
                         "2",
                         "N",
                         "Y",
                         "N",
                         "Y",
                         "N",
                         name.c_str(),
                         "Springfield, IL",
                         "555",
                         "556",
                         "PW",
                         "10",
                         "3",
                         "01/01/26",
                         "2700",
                         "45",
                         "GR",
                         "24",
                         "N",
                         "A",
                         "0",
                         "12/31/99",
                         "7",
                         "Z",
                         "0",
                         "0",
                         "0",
                         "100"};
  std::string out;
  for (const char* line : lines) out += std::string(line) + "\n";
  return out;
}

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr char kConfig[] =
    "Test BBS\r\nSAM\r\nSYSOP\r\n50\r\n10\r\nbull.txt\r\n";

TEST_F(StartupTest, LocalDropFileIsReadWithTheCallersName) {
  // Lower-case names on disk, upper-case in the configuration.
  WriteConfig(P("NODE2/DOOR.SYS") + "\r\n" + kConfig);
  fs::create_directory(P("node2"));
  WriteFile(P("node2/door.sys"), DoorSys("COM0:", "JANE @CLS@DOE\x1b"));
  TestDoor t;
  t.clock.Set(2026, 12, 22, 23, 50, 0);
  EXPECT_EQ(-1, Start(t, P("morv.cfg")));
  const DoorState& s = t.door.state;
  EXPECT_EQ("DOORSYS", s.BbsType);
  EXPECT_EQ("JANE CLSDOE",
            s.Call.Caller.UserName);  // no macro, no escape reaches others
  EXPECT_EQ(1, s.Call.ConnectSpeed);
  EXPECT_TRUE(s.Call.StartedLocal);
  EXPECT_EQ(2, s.Call.NodeNumber);
  EXPECT_EQ("SAM SYSOP", s.SysopName);
  EXPECT_EQ(45, s.Call.MinutesLeft);
  EXPECT_EQ("23:50", s.DoorStartTime);
  EXPECT_EQ("23:50", s.Call.Caller.LogonTime);
  EXPECT_EQ(1, s.Call.AnsiEnabled);
  EXPECT_EQ(-1, s.Call.DisplayFlag);
  EXPECT_EQ(-1, s.Call.LocalSound);
  EXPECT_EQ(0, s.Call.CallerAlarm);
}

TEST_F(StartupTest, DropOptionNodeAndLineChoices) {
  WriteConfig(std::string("/nowhere/PCBOARD.SYS\r\n") + kConfig);
  WriteFile(P("Door32.sys"),
            "2\n6\n38400\nBBS\n3\nJane Doe\nWolf\n20\n30\n1\n4\n");
  const std::string cfg = P("morv.cfg"), drop = " DROP=" + P("door32.sys");
  struct {
    std::string tail;
    int exit;  // -1: the call is ready
    int speed;
    std::string kind;
    int handle, node;
  } cases[] = {
      // LOCAL beside DROP= plays the drop file's caller at the console.
      {cfg + drop + " LOCAL", -1, 1, "", -1, 4},
      {cfg + drop + " LOCAL NODE=7", -1, 1, "", -1, 7},
      // Remote: the drop file's socket, or the command line's choice.
      {cfg + drop, 1, 38400, "SOCKET", 6, 4},
      {cfg + drop + " STDIO", 1, 38400, "STDIO", -1, 4},
  };
  for (const auto& c : cases) {
    TestDoor t;
    EXPECT_EQ(c.exit, Start(t, c.tail)) << c.tail;
    const DoorState& s = t.door.state;
    EXPECT_EQ("DOOR32", s.BbsType) << c.tail;
    EXPECT_EQ("Wolf", s.Call.Caller.UserName) << c.tail;
    EXPECT_EQ(c.speed, s.Call.ConnectSpeed) << c.tail;
    EXPECT_EQ(c.kind, s.Call.LineKind) << c.tail;
    EXPECT_EQ(c.handle, s.Call.LineHandle) << c.tail;
    EXPECT_EQ(c.node, s.Call.NodeNumber) << c.tail;
    if (c.exit == 1) {
      // The test has no caller on either line: the door says which.
      const char* want = c.kind == std::string("SOCKET")
                             ? "descriptor 6 is not open"
                             : "is not on standard input";
      EXPECT_NE(std::string::npos, t.door.Farewell().find(want))
          << t.door.Farewell();
    }
  }
}

TEST_F(StartupTest, MissingOrGarbledDropFilesStopWithOneMessage) {
  const std::string door_sys = P("DOOR.SYS");
  WriteConfig(door_sys + "\r\n" + kConfig);
  struct {
    std::string bytes;  // "" leaves the file out
    std::string message;
  } cases[] = {
      {"", "Could not find ( " + door_sys + " )!\n"},
      // a directory of that name
      {"/", "Could not find ( " + door_sys + " )!\n"},
      {"COM0:\n38400\n", "Drop file ( " + door_sys +
                             " ) has 2 lines; DOOR.SYS has at least 31.\n"},
      {DoorSys("COM0:").replace(DoorSys("COM0:").find("\n10\n") + 1, 2, "xx"),
       "Drop file ( " + door_sys +
           " ) at line 15 (security level): \"xx\" is not a number.\n"},
  };
  for (const auto& c : cases) {
    fs::remove(door_sys);
    if (c.bytes == "/")
      fs::create_directory(door_sys);
    else if (!c.bytes.empty())
      WriteFile(door_sys, c.bytes);
    TestDoor t;
    EXPECT_EQ(1, Start(t, P("morv.cfg")));
    EXPECT_EQ(c.message, t.door.Farewell());
    EXPECT_EQ(0x0C, t.Attr(1, 1));
    if (!c.bytes.empty() && c.bytes != "/") {
      EXPECT_EQ(c.bytes, ReadFile(door_sys));  // nothing written
    }
  }
}

TEST_F(StartupTest, CommandLineValuesAreChecked) {
  WriteConfig(P("DOOR.SYS") + "\r\n" + kConfig);
  TestDoor t;
  EXPECT_EQ(1, Start(t, P("morv.cfg") + " NODE=0"));
  EXPECT_EQ("Command line: NODE= needs a number from 1 to 65535, not \"0\".\n",
            t.door.Farewell());
}

// Leaving the door writes the drop file back with the time left, also
// after midnight, and a rewrite that cannot be done is reported.
class LeaveDoorDropTest : public StartupTest {
 protected:
  int Leave(TestDoor& t) {
    try {
      t.door.LeaveDoor();
    } catch (const ProgramEnd& end) {
      return end.exit_code();
    }
    return -1;
  }
};

TEST_F(LeaveDoorDropTest, RewriteAfterMidnight) {
  WriteConfig(P("DOOR.SYS") + "\r\n" + kConfig);
  WriteFile(P("DOOR.SYS"), DoorSys("COM0:"));
  TestDoor t;
  t.clock.Set(2026, 12, 22, 23, 50, 0);
  ASSERT_EQ(-1, Start(t, P("morv.cfg")));
  t.door.state.ClosingLine1 = "Bye";
  t.door.state.Call.PrinterFlag = -1;
  t.clock.Set(2026, 12, 23, 0, 20, 0);  // 30 of the 45 minutes used
  EXPECT_EQ(0, Leave(t));
  std::vector<std::string> lines =
      SplitDropLines(ReadFile(P("DOOR.SYS"))).lines;
  ASSERT_EQ(31u, lines.size());
  EXPECT_EQ("Y", lines[6]);
  EXPECT_EQ(" 900 ", lines[17]);
  EXPECT_EQ(" 15 ", lines[18]);
  EXPECT_EQ(" 2 ", lines[3]);
  EXPECT_EQ("\n", SplitDropLines(ReadFile(P("DOOR.SYS"))).eol);
}

TEST_F(LeaveDoorDropTest, TheRewriteIsMadeFromTheBytesStartUpRead) {
  WriteConfig(P("DOOR.SYS") + "\r\n" + kConfig);
  WriteFile(P("DOOR.SYS"), DoorSys("COM0:"));
  TestDoor t;
  ASSERT_EQ(-1, Start(t, P("morv.cfg")));
  t.door.state.ClosingLine1 = "Bye";
  // Gone during the call: it is written back whole, as start-up read it.
  fs::remove(P("DOOR.SYS"));
  EXPECT_EQ(0, Leave(t));
  std::vector<std::string> lines =
      SplitDropLines(ReadFile(P("DOOR.SYS"))).lines;
  ASSERT_EQ(31u, lines.size());
  EXPECT_EQ("COM0:", lines[0]);
}

TEST_F(LeaveDoorDropTest, FailedRewriteGivesAnErrorExit) {
  WriteConfig(P("sub/DOOR.SYS") + "\r\n" + kConfig);
  fs::create_directory(P("sub"));
  WriteFile(P("sub/DOOR.SYS"), DoorSys("COM0:"));
  TestDoor t;
  ASSERT_EQ(-1, Start(t, P("morv.cfg")));
  t.door.state.ClosingLine1 = "Bye";
  if (getuid() != 0) {
    fs::permissions(P("sub"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(1, Leave(t));
    fs::permissions(P("sub"), fs::perms::owner_all);
    EXPECT_NE(std::string::npos,
              t.door.Farewell().find("Drop file not written back"))
        << t.door.Farewell();
    EXPECT_EQ(DoorSys("COM0:"), ReadFile(P("sub/DOOR.SYS")));
  }
  // A drop file cut short during the call is not written over.
  WriteFile(P("sub/DOOR.SYS"), "COM0:\n");
  TestDoor again;
  again.door.state = t.door.state;
  EXPECT_EQ(1, Leave(again));
  EXPECT_NE(std::string::npos,
            again.door.Farewell().find("Drop file ( " + P("sub/DOOR.SYS") +
                                       " ) not written back: it has 1 line"))
      << again.door.Farewell();
  EXPECT_EQ("COM0:\n", ReadFile(P("sub/DOOR.SYS")));
}

TEST_F(LeaveDoorDropTest, LocalLogInAndDoor32WriteNothing) {
  WriteConfig(std::string("/nowhere/PCBOARD.SYS\r\n") + kConfig);
  const std::string door32 = "0\n-1\n0\nBBS\n3\nJane Doe\n\n20\n30\n1\n1\n";
  WriteFile(P("DOOR32.SYS"), door32);
  TestDoor t;
  ASSERT_EQ(-1,
            Start(t, P("morv.cfg") + " DROP=" + P("DOOR32.SYS") + " LOCAL"));
  EXPECT_EQ("Jane Doe", t.door.state.Call.Caller.UserName);
  t.door.state.ClosingLine1 = "Bye";
  EXPECT_EQ(0, Leave(t));
  EXPECT_EQ(door32, ReadFile(P("DOOR32.SYS")));
}

// Fields the game does not change go back as the BBS wrote them: blanks
// that pad a fixed width and quotes included.
TEST_F(LeaveDoorDropTest, CarriedFieldsKeepTheirWidth) {
  std::vector<std::string> lines = SplitDropLines(DoorSys("COM0:")).lines;
  struct {
    size_t line;
    std::string bytes;
  } fields[] = {
      {10, "\"JANE DOE\""}, {12, "555-1234     "},
      {14, "SECRET      "}, {17, "01/01/26  "},
      {22, " N"},           {23, std::string(26, ' ')},
      {25, "12/31/99 "},    {27, "Z    "},
  };
  for (const auto& f : fields) lines[f.line - 1] = f.bytes;
  std::string old;
  for (const std::string& line : lines) old += line + "\r\n";
  WriteConfig(P("DOOR.SYS") + "\r\n" + kConfig);
  WriteFile(P("DOOR.SYS"), old);
  TestDoor t;
  ASSERT_EQ(-1, Start(t, P("morv.cfg")));
  EXPECT_EQ("JANE DOE", t.door.state.Call.Caller.UserName);
  t.door.state.ClosingLine1 = "Bye";
  ASSERT_EQ(0, Leave(t));
  std::vector<std::string> back = SplitDropLines(ReadFile(P("DOOR.SYS"))).lines;
  ASSERT_EQ(31u, back.size());
  for (const auto& f : fields)
    EXPECT_EQ(f.bytes, back[f.line - 1]) << "line " << f.line;
}

// The rewrite replaces the file, and a drop file that holds the caller's
// password stays as private as the BBS made it.
TEST_F(LeaveDoorDropTest, RewriteKeepsTheFilesMode) {
  WriteConfig(P("DOOR.SYS") + "\r\n" + kConfig);
  for (fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0664)}) {
    WriteFile(P("DOOR.SYS"), DoorSys("COM0:"));
    fs::permissions(P("DOOR.SYS"), mode);
    TestDoor t;
    ASSERT_EQ(-1, Start(t, P("morv.cfg")));
    t.door.state.ClosingLine1 = "Bye";
    t.door.state.Call.PrinterFlag = -1;
    ASSERT_EQ(0, Leave(t));
    EXPECT_EQ("Y", SplitDropLines(ReadFile(P("DOOR.SYS"))).lines[6]);
    EXPECT_EQ(mode, fs::status(P("DOOR.SYS")).permissions() & fs::perms::all)
        << std::oct << static_cast<int>(mode);
  }
}

// The rewrite's file is made while the call runs and trades names with the
// drop file at the end; a drop file that is no longer the one it was made
// beside (replaced, or its mode changed) is written the long way. Either
// way the drop file is rewritten with its mode and nothing else is left,
// and a visit that ends without the rewrite takes the file with it.
TEST_F(LeaveDoorDropTest, PreparedRewriteOrTheLongWay) {
  WriteConfig(P("DOOR.SYS") + "\r\n" + kConfig);
  auto hidden = [this] {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir_))
      count += entry.path().filename().string().rfind(".DOOR.SYS.", 0) == 0;
    return count;
  };
  struct Case {
    const char* during;
    fs::perms mode_after;
  };
  const Case cases[] = {{"nothing", fs::perms(0640)},
                        {"replaced", fs::perms(0640)},
                        {"chmod", fs::perms(0600)}};
  for (const Case& c : cases) {
    const std::string during = c.during;
    WriteFile(P("DOOR.SYS"), DoorSys("COM0:"));
    fs::permissions(P("DOOR.SYS"), fs::perms(0640));
    TestDoor t;
    ASSERT_EQ(-1, Start(t, P("morv.cfg")));
    t.PrepareDropFileRewrite();
    t.PrepareDropFileRewrite();  // once per visit
    EXPECT_EQ(1, hidden()) << during;
    if (during == "replaced") {
      fs::rename(P("DOOR.SYS"), P("old"));
      WriteFile(P("DOOR.SYS"), DoorSys("COM0:"));
      fs::permissions(P("DOOR.SYS"), fs::perms(0640));
      fs::remove(P("old"));
    } else if (during == "chmod") {
      fs::permissions(P("DOOR.SYS"), fs::perms(0600));
    }
    t.door.state.ClosingLine1 = "Bye";
    t.door.state.Call.PrinterFlag = -1;
    ASSERT_EQ(0, Leave(t)) << during;
    EXPECT_EQ("Y", SplitDropLines(ReadFile(P("DOOR.SYS"))).lines[6]) << during;
    EXPECT_EQ(c.mode_after,
              fs::status(P("DOOR.SYS")).permissions() & fs::perms::all)
        << during;
    EXPECT_EQ(0, hidden()) << during;
  }
  {
    TestDoor t;
    ASSERT_EQ(-1, Start(t, P("morv.cfg")));
    t.PrepareDropFileRewrite();
    EXPECT_EQ(1, hidden());
  }
  EXPECT_EQ(0, hidden()) << "the visit that never left took its file along";
}

// No layout is near 64 kB: a bigger file is refused unread, by name, and a
// real drop file with trailing bytes up to the limit is still read. A name
// that leads to a device that never ends is read no further than the
// limit.
TEST_F(StartupTest, OversizedDropFileIsRefused) {
  WriteConfig(P("DOOR.SYS") + "\r\n" + kConfig);
  std::string at_limit = DoorSys("COM0:") + "\x1a";
  at_limit.resize(kMaxDropFileBytes, 'x');
  WriteFile(P("DOOR.SYS"), at_limit);
  TestDoor fits;
  EXPECT_EQ(-1, Start(fits, P("morv.cfg")));
  EXPECT_EQ("JANE DOE", fits.door.state.Call.Caller.UserName);

  WriteFile(P("DOOR.SYS"), at_limit + "x");
  TestDoor t;
  EXPECT_EQ(1, Start(t, P("morv.cfg")));
  EXPECT_EQ("Drop file ( " + P("DOOR.SYS") +
                " ) is not a drop file: it is 65537 bytes long, and a drop "
                "file is never over 65536.\n",
            t.door.Farewell());

  WriteConfig(std::string("/dev/zero\r\n") + kConfig);
  TestDoor endless;
  EXPECT_EQ(1, Start(endless, P("morv.cfg")));
  EXPECT_EQ(
      "Drop file ( /dev/zero ) is not a drop file: it is over 65536 bytes "
      "long, and a drop file is never over 65536.\n",
      endless.door.Farewell());
}

// IDLE= sets how long a prompt waits for a key before the call ends.
TEST_F(StartupTest, IdleOptionSetsTheKeyboardLimit) {
  WriteConfig(P("DOOR.SYS") + "\r\n" + kConfig);
  WriteFile(P("DOOR.SYS"), DoorSys("COM0:"));
  struct {
    const char* option;
    int64_t seconds;
  } cases[] = {{"", 300}, {" IDLE=45", 45}, {" IDLE=3600", 3600}};
  for (const auto& c : cases) {
    TestDoor t;
    ASSERT_EQ(-1, Start(t, P("morv.cfg") + c.option)) << t.door.Farewell();
    t.door.state.ClosingLine1 = "Bye";
    t.door.state.Call.MinutesGranted = 500;
    t.StartCall(12 * 60 + 500);
    const int64_t began = t.clock.MonotonicMs();
    try {
      t.door.InputLine("", 14);
      ADD_FAILURE() << "no time-out" << c.option;
    } catch (const ProgramEnd&) {
    }
    const int64_t waited = t.clock.MonotonicMs() - began;
    EXPECT_GE(waited, c.seconds * 1000) << c.option;
    EXPECT_LT(waited, c.seconds * 1000 + 1000) << c.option;
    EXPECT_TRUE(t.Screen().find("Sorry, but your keyboard time has expired!") !=
                std::string::npos)
        << c.option;
  }
}

// The door's log tells a visit from its start to its end. The start is
// written at the first wait, once the caller's first screen has gone, with
// the time the visit started.
TEST_F(LeaveDoorDropTest, LogHoldsTheStartTheErrorsAndTheEnd) {
  WriteConfig(P("DOOR.SYS") + "\r\n" + kConfig);
  WriteFile(P("DOOR.SYS"), DoorSys("COM0:"));
  TestDoor t;
  t.door.log().SetPath(P("morv.log"));
  t.clock.Set(2026, 12, 22, 9, 5, 7);
  ASSERT_EQ(-1, Start(t, P("morv.cfg") + " NODE=4"));
  EXPECT_FALSE(fs::exists(P("morv.log")));
  t.clock.Set(2026, 12, 22, 9, 5, 9);
  EXPECT_EQ("", t.door.PollKey());
  const std::string start =
      "2026-12-22 09:05:07 node 4: start: caller JANE DOE, line the "
      "console (local call), drop file " +
      P("DOOR.SYS") + " (DOORSYS)\r\n";
  EXPECT_EQ(start, ReadFile(P("morv.log")));
  t.door.KeepMessage("player.dat: disk full");
  t.door.state.ClosingLine1 = "Bye";
  ASSERT_EQ(0, Leave(t));
  EXPECT_EQ(start +
                "2026-12-22 09:05:09 node 4: error: player.dat: disk full\r\n"
                "2026-12-22 09:05:09 node 4: end: the caller left\r\n",
            ReadFile(P("morv.log")));

  // With no wait before the visit ends, the start still comes first.
  fs::remove(P("morv.log"));
  TestDoor quick;
  quick.door.log().SetPath(P("morv.log"));
  quick.clock.Set(2026, 12, 22, 9, 5, 7);
  ASSERT_EQ(-1, Start(quick, P("morv.cfg") + " NODE=4"));
  quick.door.state.ClosingLine1 = "Bye";
  ASSERT_EQ(0, Leave(quick));
  EXPECT_EQ(start + "2026-12-22 09:05:07 node 4: end: the caller left\r\n",
            ReadFile(P("morv.log")));

  TestDoor failed;
  failed.door.log().SetPath(P("morv.log"));
  fs::remove(P("DOOR.SYS"));
  EXPECT_EQ(1, Start(failed, P("morv.cfg")));
  EXPECT_NE(std::string::npos,
            ReadFile(P("morv.log"))
                .find("node 0: start-up failed: Could not find ( " +
                      P("DOOR.SYS") + " )!\r\n"));
}

}  // namespace
}  // namespace morv::door
