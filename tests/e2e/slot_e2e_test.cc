// One player on one node: two terminals on one game directory, the same
// caller on both. The second log-in is refused with nothing written while
// the first plays on; once the first door is killed, its slot is free at
// once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "tests/e2e/door_texts.h"
#include "tests/e2e/game_dir.h"
#include "tests/e2e/pty_terminal.h"

#ifndef MORV60_PATH
#error "MORV60_PATH must name the game door"
#endif

namespace morv::e2e {
namespace {

constexpr char kPrompt[] =
    "Enter a command [a,c,d,h,i,l,n,p,q,r,s,u,v,x,=,?]: <S>";
constexpr char kRefused[] =
    "You are playing on another node right now; only one visit at a time is "
    "allowed.";

class OneNodeTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(dir_.SetUp(SetupAnswers(), &why)) << why;
    dir_.UseDropFile("DOOR.SYS", RemoteDoorSys());
  }

  void StartCall(PtyTerminal& term) {
    ASSERT_TRUE(term.Start(MORV60_PATH, {"morv.cfg"}, dir_.path()));
    ASSERT_TRUE(term.WaitForText(kPressAnyKeyRow)) << term.Dump();
    term.Send(" ");
    ASSERT_TRUE(term.WaitForText(kMusicQuestion)) << term.Dump();
    term.Send("n");
  }

  // A call up to the command prompt.
  void PlayUpToPrompt(PtyTerminal& term) {
    StartCall(term);
    ASSERT_TRUE(term.WaitForText(kPressAnyKeyRow)) << term.Dump();
    term.Send(" ");
    ASSERT_TRUE(term.WaitForText(kPrompt)) << term.Dump();
  }

  // Every file of the game but the drop file, which each call rewrites.
  std::map<std::string, std::string> GameFiles() const {
    std::map<std::string, std::string> files = dir_.Files();
    files.erase("DOOR.SYS");
    return files;
  }

  GameDir dir_;
};

TEST_F(OneNodeTest, SecondLogInIsRefusedAndFirstPlaysOn) {
  PtyTerminal first;
  PlayUpToPrompt(first);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  const std::map<std::string, std::string> before = GameFiles();

  PtyTerminal second;
  StartCall(second);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  ASSERT_TRUE(second.WaitForText(kRefused)) << second.Dump();
  EXPECT_FALSE(second.Shown("Welcome back!"));
  EXPECT_EQ(second.WaitForExit(), 0) << second.Dump();
  EXPECT_EQ(GameFiles(), before) << "the refused call wrote a game file";

  // The first call goes on: its forces information, then its quit saves
  // the score into the player's record.
  first.Send("I");
  ASSERT_TRUE(first.WaitForText("Troops")) << first.Dump();
  first.Send(" ");
  ASSERT_TRUE(first.WaitForText(kPrompt)) << first.Dump();
  first.Send("Q");
  ASSERT_TRUE(first.WaitForText("Are you sure you want to quit? [Y/n]"))
      << first.Dump();
  first.Send("Y");
  ASSERT_TRUE(first.WaitForText("Name                           Score"))
      << first.Dump();
  ASSERT_TRUE(first.WaitForText(kPressAnyKeyRow)) << first.Dump();
  first.Send(" ");
  EXPECT_EQ(first.WaitForExit(), 0) << first.Dump();
  const std::string record = dir_.PlayerRecord(1);
  EXPECT_EQ(record.substr(player::kName, 10), "JOHN SMITH");
  EXPECT_EQ(Int32At(record, player::kScore), 100);  // the 100 commandos
}

TEST_F(OneNodeTest, KilledNodeFreesTheSlotAtOnce) {
  PtyTerminal first;
  PlayUpToPrompt(first);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  first.Signal(SIGKILL);
  first.WaitForExit();

  PtyTerminal second;
  StartCall(second);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  ASSERT_TRUE(second.WaitForText("Welcome back!")) << second.Dump();
  ASSERT_TRUE(second.WaitForText(kPressAnyKeyRow)) << second.Dump();
  second.Send(" ");
  ASSERT_TRUE(second.WaitForText(kPrompt)) << second.Dump();
  EXPECT_FALSE(second.Shown(kRefused));
  // Still the one record: the second call found the first one's slot.
  EXPECT_EQ(dir_.PlayerRecord(1).substr(player::kName, 10), "JOHN SMITH");
  EXPECT_EQ(dir_.PlayerRecord(2).substr(player::kName, 1), "x");
}

TEST_F(OneNodeTest, AFreeSlotBeingClaimedElsewhereIsPassedOver) {
  // Another node holds free slot 1's lock, as while it claims the slot.
  const int fd = open(dir_.PathOf("morv.lck").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 1;
  lock.l_len = 1;
  ASSERT_EQ(0, fcntl(fd, F_SETLK, &lock));
  PtyTerminal term;
  PlayUpToPrompt(term);
  close(fd);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  EXPECT_EQ(dir_.PlayerRecord(1).substr(player::kName, 1), "x");
  EXPECT_EQ(dir_.PlayerRecord(2).substr(player::kName, 10), "JOHN SMITH");
}

}  // namespace
}  // namespace morv::e2e
