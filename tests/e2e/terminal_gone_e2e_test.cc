// The sysop's terminal going away in the middle of a LOCAL visit: its
// window closed (the pty's other side shut), with the hang-up signal when
// the terminal is the door's controlling terminal and without it when it is
// not. The door must notice, save the player as a hang-up does and end,
// not spin or wait for ever.
#include <gtest/gtest.h>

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

struct Start {
  const char* name;
  const char* program;
  std::vector<std::string> args;
};

// Without a controlling terminal: a new session (setsid), its waiting
// parent deaf to the hang-up so that the door's own exit status comes back.
const Start kStarts[] = {
    {"ControllingTerminal", MORV60_PATH, {"morv.cfg", "LOCAL"}},
    {"NoControllingTerminal",
     "/bin/sh",
     {"-c", "trap '' HUP; exec setsid -w \"$0\" \"$@\"", MORV60_PATH,
      "morv.cfg", "LOCAL"}},
};

class TerminalGoneTest : public testing::TestWithParam<Start> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    std::string why;
    ASSERT_TRUE(dir_.SetUp(SetupAnswers(), &why)) << why;
    ASSERT_TRUE(term_.Start(GetParam().program, GetParam().args, dir_.path()));
    ASSERT_TRUE(term_.WaitForText(kNameQuestion)) << term_.Dump();
  }

  void LogIn() {
    term_.Send("John Smith\r");
    ASSERT_TRUE(term_.WaitForText(kAnsiQuestion)) << term_.Dump();
    term_.Send("N\r");
    ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
    term_.Send(" ");
    ASSERT_TRUE(term_.WaitForText(kMusicQuestion)) << term_.Dump();
    term_.Send("n");
    ASSERT_TRUE(term_.WaitForText("JOHN SMITH logged into the game"))
        << term_.Dump();
  }

  GameDir dir_;
  PtyTerminal term_;
};

// At the command prompt: the visit is saved (the score is written only by
// a save) and the door ends well within the keyboard limit.
TEST_P(TerminalGoneTest, AtThePromptThePlayerIsSavedAndTheDoorEnds) {
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
  term_.Send(" ");
  ASSERT_TRUE(term_.WaitForText(std::string(kPlainPrompt) + "S>"))
      << term_.Dump();
  ASSERT_EQ(0, Int32At(dir_.PlayerRecord(1), player::kScore));
  term_.CloseTerminal();
  EXPECT_EQ(0, term_.WaitForExit(5000));
  std::string record = dir_.PlayerRecord(1);
  EXPECT_EQ("JOHN SMITH", record.substr(player::kName, 10));
  EXPECT_EQ(100, Int32At(record, player::kScore));
}

// At a key wait that polls for a key (the news's press-any-key is one):
// the same.
TEST_P(TerminalGoneTest, AtAKeyWaitThePlayerIsSavedAndTheDoorEnds) {
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
  term_.CloseTerminal();
  EXPECT_EQ(0, term_.WaitForExit(5000));
  EXPECT_EQ(100, Int32At(dir_.PlayerRecord(1), player::kScore));
}

// At the log-in's name question there is no visit yet: the door ends and
// writes no player record.
TEST_P(TerminalGoneTest, AtTheNameQuestionTheDoorEndsAndWritesNothing) {
  term_.CloseTerminal();
  EXPECT_EQ(0, term_.WaitForExit(5000));
  const std::string record = dir_.PlayerRecord(1);
  EXPECT_EQ(std::string::npos, record.find("JOHN SMITH"));
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalGoneTest,
                         testing::ValuesIn(kStarts),
                         [](const testing::TestParamInfo<Start>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace morv::e2e
