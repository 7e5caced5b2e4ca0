// The game door in a remote call, with the test playing the BBS: it writes
// DOOR.SYS, starts morv60 with the caller on a pseudo-terminal in cooked
// mode (as a BBS leaves it), on a pseudo-terminal that is not the door's
// controlling terminal, on pipes, on a socket pair and on a loopback TCP
// connection, and reads the caller's screen through libvterm.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/door_texts.h"
#include "tests/e2e/game_dir.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/remote_line.h"

namespace morv::e2e {
namespace {

using Mode = RemoteLine;

const Mode kModes[] = {
    {"CookedPty", "", {}},
    {"PtyNotControlling", "pty", {"STDIO"}},
    {"Pipes", "pipes", {}},
    {"SocketPair", "socketpair", {"SOCKET=3"}},
    {"LoopbackTcp", "tcp", {"HANDLE=3"}},
};

class RemoteTest : public testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    std::string why;
    ASSERT_TRUE(dir_.SetUp(SetupAnswers(), &why)) << why;
    dir_.UseDropFile("DOOR.SYS", RemoteDoorSys());
  }

  void Start(const Mode& mode) {
    ASSERT_TRUE(StartOnLine(term_, mode, dir_.path()));
  }

  // Nothing the door draws for the sysop may reach the caller.
  void ExpectNothingForTheSysop() {
    EXPECT_FALSE(term_.Shown("Portway")) << term_.Dump();
    EXPECT_FALSE(term_.Shown("Timeleft")) << term_.Dump();
    EXPECT_FALSE(term_.AltScreen());
  }

  void ReachPrompt() {
    ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
    ASSERT_TRUE(term_.WaitForText("The Morvane")) << term_.Dump();
    ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
    ExpectNothingForTheSysop();
    term_.Send(" ");
    ASSERT_TRUE(term_.WaitForText(kMusicQuestion)) << term_.Dump();
    term_.Send("n");
    ASSERT_TRUE(term_.WaitForText("JOHN SMITH logged into the game"))
        << term_.Dump();
    ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
    term_.Send(" ");
    ASSERT_TRUE(term_.WaitForText(std::string(kPlainPrompt) + "S>"))
        << term_.Dump();
  }

  GameDir dir_;
  PtyTerminal term_;
};

TEST_P(RemoteTest, PlaysFromTheTitleToQuit) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  EXPECT_EQ(1, term_.Find("You are in the city of ").second) << term_.Dump();
  EXPECT_EQ(0, Int32At(dir_.PlayerRecord(1), player::kScore));
  term_.Send("Q");
  ASSERT_TRUE(term_.WaitForText(kQuitQuestion)) << term_.Dump();
  term_.Send("Y");
  // The scoreboard, then the way back to the board.
  ASSERT_TRUE(term_.WaitForText("The Morvane")) << term_.Dump();
  ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
  term_.Send(" ");
  EXPECT_EQ(0, term_.WaitForExit()) << term_.Dump();
  EXPECT_TRUE(term_.Shown("Now sending ya back to:")) << term_.Dump();
  EXPECT_TRUE(term_.Shown("Test BBS")) << term_.Dump();
  ExpectNothingForTheSysop();
  std::string record = dir_.PlayerRecord(1);
  EXPECT_EQ("JOHN SMITH", record.substr(player::kName, 10));
  EXPECT_EQ(100, Int32At(record, player::kScore));
  EXPECT_TRUE(term_.Cooked());  // the caller's terminal as the BBS left it
}

TEST_P(RemoteTest, CtrlCFromTheCallerIsJustAKey) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  term_.Send("\x03");
  ASSERT_TRUE(term_.WaitForMatch(std::regex("Enter a command .*<.>$")))
      << term_.Dump();
  term_.Send("\x1a\x1c");  // Ctrl-Z and Ctrl-\ neither
  term_.Pump(300);
  EXPECT_TRUE(term_.Running());
  term_.Send("Q");
  ASSERT_TRUE(term_.WaitForText(kQuitQuestion)) << term_.Dump();
  term_.Send("Y");
  // The scoreboard, then the way back to the board.
  ASSERT_TRUE(term_.WaitForText("The Morvane")) << term_.Dump();
  ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
  term_.Send(" ");
  EXPECT_EQ(0, term_.WaitForExit()) << term_.Dump();
}

// A hang-up at the prompt: the player is saved (his score is written only
// when the visit is saved) and the door ends by itself.
TEST_P(RemoteTest, HangUpAtThePromptSavesThePlayer) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  ASSERT_EQ(0, Int32At(dir_.PlayerRecord(1), player::kScore));
  term_.Signal(SIGHUP);
  EXPECT_EQ(0, term_.WaitForExit()) << term_.Dump();
  std::string record = dir_.PlayerRecord(1);
  EXPECT_EQ("JOHN SMITH", record.substr(player::kName, 10));
  EXPECT_EQ(100, Int32At(record, player::kScore));
}

INSTANTIATE_TEST_SUITE_P(Lines, RemoteTest, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<Mode>& info) {
                           return std::string(info.param.name);
                         });

class RemoteFailureTest : public RemoteTest {};

// A line that cannot carry the call stops the door before anything is sent
// or written, saying why.
TEST_F(RemoteFailureTest, UnusableLinesStopTheDoorAndWriteNothing) {
  struct {
    const char* name;
    std::string command;
    std::string message;
  } cases[] = {
      {"descriptor not open", "exec '" MORV60_PATH "' morv.cfg SOCKET=47",
       "descriptor 47 is not open"},
      {"not a socket", "exec '" MORV60_PATH "' morv.cfg HANDLE=0",
       "descriptor 0 is not a socket"},
      {"no such device", "exec '" MORV60_PATH "' morv.cfg TTY=/dev/no-such-tty",
       "/dev/no-such-tty: No such file or directory"},
      {"not a device", "exec '" MORV60_PATH "' morv.cfg TTY=/dev/null",
       "/dev/null is not a serial device"},
      {"input is /dev/null", "exec '" MORV60_PATH "' morv.cfg < /dev/null",
       "standard input is /dev/null"},
      {"input at its end", "true | '" MORV60_PATH "' morv.cfg",
       "standard input is already at its end"},
  };
  std::map<std::string, std::string> before = dir_.Files();
  for (const auto& c : cases) {
    PtyTerminal term;
    ASSERT_TRUE(term.Start("/bin/sh", {"-c", c.command}, dir_.path()));
    EXPECT_EQ(1, term.WaitForExit()) << c.name << "\n" << term.Dump();
    EXPECT_TRUE(term.WaitForShown(c.message)) << c.name << "\n" << term.Dump();
    EXPECT_FALSE(term.Shown("Morvane")) << c.name;
    EXPECT_TRUE(term.Cooked()) << c.name;
  }
  EXPECT_EQ(before, dir_.Files());
}

// The game's files are checked while the caller reads the title: a damaged
// one ends the visit there, named on standard error (the terminal, when
// the BBS leaves it as that), before any game file is written; a key typed
// ahead of the title does not get past the check either.
TEST_F(RemoteFailureTest, DamagedCityFileIsNamedAfterTheTitle) {
  const std::string cities = dir_.Read("cityinfo.dat");
  for (const Mode* mode : {&kModes[0], &kModes[2]}) {
    for (bool typed_ahead : {false, true}) {
      const std::string name =
          std::string(mode->name) + (typed_ahead ? ", key typed ahead" : "");
      dir_.Write("cityinfo.dat", cities.substr(0, 56 * 30));
      const std::map<std::string, std::string> before = dir_.Files();
      PtyTerminal term;
      ASSERT_TRUE(StartOnLine(term, *mode, dir_.path())) << name;
      if (typed_ahead) term.Send(" ");
      EXPECT_EQ(1, term.WaitForExit()) << name << "\n" << term.Dump();
      if (mode == &kModes[0]) {
        EXPECT_TRUE(term.WaitForShown("cityinfo.dat: the file holds 1680"))
            << name << term.Dump();
      }
      EXPECT_TRUE(term.Shown("The Morvane")) << name;
      EXPECT_FALSE(term.Shown(kMusicQuestion)) << name << term.Dump();
      const std::map<std::string, std::string> after = dir_.Files();
      for (const char* file : {"cityinfo.dat", "player.dat", "news.dat"})
        EXPECT_EQ(before.at(file), after.at(file)) << name << ": " << file;
      EXPECT_TRUE(term.Cooked()) << name;
    }
  }
}

// Fault mended: before the call's times exist, a hang-up at the local
// log-in ends the visit quietly, without a time-up message or a pause.
TEST_F(RemoteFailureTest, HangUpAtTheLocalNamePromptEndsQuietly) {
  ASSERT_TRUE(term_.Start(MORV60_PATH, {"morv.cfg", "LOCAL"}, dir_.path()));
  ASSERT_TRUE(term_.WaitForText("Please enter your full complete name? "))
      << term_.Dump();
  term_.Signal(SIGHUP);
  EXPECT_EQ(0, term_.WaitForExit(1500)) << term_.Dump();
  EXPECT_FALSE(term_.Shown("time is up")) << term_.Dump();
  EXPECT_FALSE(term_.Shown("Closing Door")) << term_.Dump();
  EXPECT_TRUE(term_.Cooked());
}

// Fault mended: a terminal type that cannot draw the page is named, with
// how to set it.
TEST_F(RemoteFailureTest, LocalModeNamesWhatIsWrongWithTheTerminalType) {
  struct {
    const char* term;
    const char* message;
  } cases[] = {
      {"", "TERM is not set"},
      {"no-such-terminal", "TERM=no-such-terminal is not a terminal type"},
      {"dumb", "TERM=dumb cannot move the cursor"},
  };
  for (const auto& c : cases) {
    PtyTerminal term;
    ASSERT_TRUE(term.Start(MORV60_PATH, {"morv.cfg", "LOCAL"}, dir_.path(), 25,
                           80, {{"TERM", c.term}}));
    EXPECT_EQ(1, term.WaitForExit()) << c.term << "\n" << term.Dump();
    EXPECT_TRUE(term.WaitForShown(c.message)) << c.term << "\n" << term.Dump();
    EXPECT_TRUE(term.WaitForShown("export TERM=xterm-256color")) << c.term;
    EXPECT_FALSE(term.Shown("needs the sysop's terminal on standard input"));
  }
}

}  // namespace
}  // namespace morv::e2e
