// Keys typed ahead by a remote caller: a paste, or a burst on a slow link,
// sent in one write while the door is still printing or between prompts.
// Every key must be taken, in order, by the questions that follow, as a
// DOS door's keyboard buffer kept them.
#include <gtest/gtest.h>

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

const RemoteLine kLines[] = {
    {"CookedPty", "", {}},
    {"Pipes", "pipes", {}},
    {"SocketPair", "socketpair", {"SOCKET=3"}},
    {"LoopbackTcp", "tcp", {"HANDLE=3"}},
};

constexpr char kTroops[] = "How many troops will you send ( 100):";
constexpr char kCommandos[] = "How many commandos will you send ( 100):";
constexpr char kX[] = "Input the target's X-COORDINATE: ";
constexpr char kY[] =
    "Input the target's Y-COORDINATE:";  // blanks at a row's end are not read

class TypeaheadTest : public testing::TestWithParam<RemoteLine> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    std::string why;
    ASSERT_TRUE(dir_.SetUp(SetupAnswers(), &why)) << why;
    dir_.UseDropFile("DOOR.SYS", RemoteDoorSys());
    ASSERT_TRUE(StartOnLine(term_, GetParam(), dir_.path()));
    ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
  }

  void ReachPrompt() {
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

  // Every row of the screen that holds `text`, from the top.
  std::vector<std::string> RowsWith(const std::string& text) const {
    std::vector<std::string> rows;
    for (int row = 0; row < term_.rows(); ++row) {
      std::string shown = term_.RowText(row);
      if (shown.find(text) != std::string::npos) rows.push_back(shown);
    }
    return rows;
  }

  GameDir dir_;
  PtyTerminal term_;
};

// The whole way from the title to the first command, typed in one go
// before the first question has been answered: the key for the title, the
// music answer, the key after the news.
TEST_P(TypeaheadTest, KeysTypedBeforeTheirQuestionsAreAllTaken) {
  // Not a blank: a blank typed during the news stops its listing.
  term_.Send("xnx");
  ASSERT_TRUE(term_.WaitForText(std::string(kPlainPrompt) + "S>"))
      << term_.Dump();
  EXPECT_TRUE(term_.Shown("JOHN SMITH logged into the game")) << term_.Dump();
}

// A patrol's four answers in one write, right after S: each question gets
// its own number, in order, and the fifth question waits for its answer.
TEST_P(TypeaheadTest, ThePatrolsAnswersInOneWrite) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  term_.Send("S5\r1\r3\r");
  ASSERT_TRUE(term_.WaitFor([this] {
    return term_.RowText(term_.CursorRow()).find(kY) != std::string::npos;
  })) << term_.Dump();
  EXPECT_EQ(std::vector<std::string>{std::string(kTroops) + "5"},
            RowsWith(kTroops))
      << term_.Dump();
  EXPECT_EQ(std::vector<std::string>{" 5 troops sent."},
            RowsWith("troops sent."))
      << term_.Dump();
  EXPECT_EQ(std::vector<std::string>{std::string(kCommandos) + "1"},
            RowsWith(kCommandos))
      << term_.Dump();
  EXPECT_EQ(std::vector<std::string>{std::string(kX) + "3"}, RowsWith(kX))
      << term_.Dump();
  EXPECT_EQ(kY, term_.RowText(term_.CursorRow())) << term_.Dump();
}

// The answer typed as soon as the question shows, the digit and Enter in
// one write, then the next answer as soon as its question shows.
TEST_P(TypeaheadTest, AnAnswerAndItsEnterInOneWrite) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  term_.Send("S");
  ASSERT_TRUE(term_.WaitForText(kTroops)) << term_.Dump();
  term_.Send("5\r");
  ASSERT_TRUE(term_.WaitForText(kCommandos)) << term_.Dump();
  term_.Send("1\r");
  ASSERT_TRUE(term_.WaitForText(kX)) << term_.Dump();
  EXPECT_EQ(std::vector<std::string>{std::string(kTroops) + "5"},
            RowsWith(kTroops))
      << term_.Dump();
  EXPECT_EQ(std::vector<std::string>{std::string(kCommandos) + "1"},
            RowsWith(kCommandos))
      << term_.Dump();
}

INSTANTIATE_TEST_SUITE_P(Lines, TypeaheadTest, testing::ValuesIn(kLines),
                         [](const testing::TestParamInfo<RemoteLine>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace morv::e2e
