// Door start-up: the command tail's first word, the configuration file and
// the console log-in of a local call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/test_door.h"

namespace morv::door {
namespace {

namespace fs = std::filesystem;

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("morv_startup_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  static void WriteConfig(const std::string& text) {
    std::ofstream("morv.cfg", std::ios::binary) << text;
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
  fs::path dir_, old_;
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
  EXPECT_EQ(1, Start(t, "morv.cfg local"));
  EXPECT_NE(std::string::npos, t.door.Farewell().find("MORV.CFG"));
  EXPECT_NE(std::string::npos, t.door.Farewell().find("3 lines"));
}

TEST_F(StartupTest, LocalLogInAsksNameAndGraphics) {
  WriteConfig("PCBOARD.SYS\r\nTest BBS\r\nSAM\r\nSYSOP\r\n50\r\n10\r\nbull.txt\r\n");
  TestDoor t;
  t.clock.Set(2026, 12, 22, 23, 30, 0);
  t.console.Type("ann o'hara\ryes\r");
  EXPECT_EQ(-1, Start(t, "MORV.CFG LOCAL"));
  const DoorState& s = t.door.state;
  EXPECT_EQ("Please enter your full complete name? ann o'hara", t.Row(1));
  EXPECT_EQ(0x0E, t.Attr(1, 1));
  EXPECT_EQ("Do you want ANSI graphics (Y/N)? yes", t.Row(2));
  EXPECT_EQ(0x0A, t.Attr(2, 1));
  EXPECT_EQ("ANN O'HARA", s.UserName);
  EXPECT_EQ("ANN", s.Caller.FirstName);
  EXPECT_EQ(1, s.AnsiEnabled);
  EXPECT_EQ("LOCAL", s.BbsType);
  EXPECT_EQ("Test BBS", s.BoardName);
  EXPECT_EQ("SAM SYSOP", s.SysopName);
  EXPECT_EQ(1, s.ConnectSpeed);
  EXPECT_EQ(1, s.NodeNumber);
  EXPECT_EQ(-1, s.LocalSound);
  EXPECT_EQ(-1, s.CallerAlarm);
  EXPECT_EQ("23:30", s.DoorStartTime);
  EXPECT_EQ(500, s.MinutesLeft);
  EXPECT_EQ(7, s.ConfigurationLines.size());
  // The 500 minutes run past midnight and keep counting down.
  t.clock.Set(2026, 12, 23, 1, 30, 0);
  EXPECT_EQ(380, t.door.MinutesUntilEnd());
}

TEST_F(StartupTest, RemoteTypesAreRefusedClearly) {
  WriteConfig("C:\\BBS\\DOOR.SYS\r\nTest BBS\r\nSAM\r\nSYSOP\r\n50\r\n10\r\nbull.txt\r\n");
  TestDoor t;
  EXPECT_EQ(1, Start(t, "morv.cfg"));
  EXPECT_NE(std::string::npos, t.door.Farewell().find("DOORSYS"));
}

}  // namespace
}  // namespace morv::door
