// The door as today's callers have it: each test starts the door as a
// telnet service would and calls it with a real client (telnet and PuTTY's
// plink with telnet, socat on a raw line, xterm.js in a browser), then reads
// what the client itself shows. PlaysFromTheTitleToQuit shows that a call
// goes through; ScreensAsTheCallerSeesThem checks the screens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/clients/callers.h"
#include "tests/clients/door_service.h"
#include "tests/e2e/door_texts.h"
#include "tests/e2e/game_dir.h"

#ifndef MORV60_PATH
#error "MORV60_PATH must name the game door"
#endif

namespace morv::clients {

void PrintTo(const CallerKind& kind, std::ostream* out) { *out << kind.name; }

namespace {

using Screen = std::vector<std::string>;

constexpr char kPresents[] = "Kerrow Enterprises is proud to present:";
constexpr char kMusicQuestion[] = "I just played some music, did you hear it?";
constexpr char kLoggedIn[] = "JOHN SMITH logged into the game...";
constexpr char kCommandPrompt[] = "Enter a command [";
constexpr char kTroopsQuestion[] = "How many troops will you send ( 100):";
constexpr char kCommandosQuestion[] = "How many commandos will you send";
constexpr char kScoreHeading[] = "Name                           Score";
constexpr char kSendingBack[] = "Now sending ya back to:";
constexpr char kBoardName[] = "Test BBS";
constexpr int kWaitMs = 15000;

std::string Dump(const Screen& screen) {
  std::string text = "the client's screen:\n";
  for (size_t row = 0; row < screen.size(); ++row) {
    char number[24];
    std::snprintf(number, sizeof number, "%2zu|", row);
    text += number + screen[row] + "\n";
  }
  return text;
}

int RowOf(const Screen& screen, const std::string& text) {
  for (size_t row = 0; row < screen.size(); ++row)
    if (screen[row].find(text) != std::string::npos)
      return static_cast<int>(row);
  return -1;
}

bool Shows(const Screen& screen, const std::string& text) {
  return RowOf(screen, text) >= 0;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

class ClientTest : public testing::TestWithParam<CallerKind> {
 protected:
  void SetUp() override {
    std::vector<std::string> missing = MissingPrograms(GetParam());
    if (!missing.empty()) {
      std::string names;
      for (const std::string& name : missing) names += " " + name;
      GTEST_SKIP() << "this client test needs" << names
                   << " (on Debian: apt-get install telnet putty-tools socat "
                      "websockify chromium tmux nodejs npm)";
    }
    ASSERT_FALSE(dir_.path().empty());
    std::string why;
    ASSERT_TRUE(dir_.SetUp(e2e::SetupAnswers(), &why)) << why;
    dir_.UseDropFile("DOOR32.SYS", Door32Sys());
    ASSERT_TRUE(door_.Start(MORV60_PATH, dir_, GetParam().door_options, &why))
        << why;
    caller_ = GetParam().make();
    ASSERT_TRUE(caller_->Connect(door_.port(), dir_.path(), &why)) << why;
  }

  // Waits until the client's screen satisfies `ready`; the last screen
  // seen is kept in screen_.
  bool WaitFor(const std::function<bool(const Screen&)>& ready,
               int timeout_ms = kWaitMs) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(timeout_ms);
    for (;;) {
      screen_ = caller_->Screen();
      if (ready(screen_)) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  bool WaitForText(const std::string& text, int timeout_ms = kWaitMs) {
    return WaitFor([&text](const Screen& s) { return Shows(s, text); },
                   timeout_ms);
  }

  // From the title's key prompt, past the music question and the news,
  // to the command prompt.
  void ToCommandPrompt() {
    ASSERT_TRUE(WaitForText(e2e::kPressAnyKey)) << Dump(screen_);
    caller_->Type(" ");
    ASSERT_TRUE(WaitForText(kMusicQuestion)) << Dump(screen_);
    caller_->Type("n");
    ASSERT_TRUE(WaitForText(kLoggedIn)) << Dump(screen_);
    caller_->Type(" ");
    ASSERT_TRUE(WaitForText(kCommandPrompt)) << Dump(screen_);
  }

  // A screen left alone for a while: the last of the door's bytes have
  // come and been drawn.
  Screen Settled() {
    Screen last = caller_->Screen();
    for (int i = 0; i < 30; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      Screen now = caller_->Screen();
      if (now == last) break;
      last = now;
    }
    screen_ = last;
    return last;
  }

  // Nothing on the screen that a terminal prints for bytes it could not
  // take: the text of a music sequence, the replacement character, escape
  // bytes a client shows as text.
  void ExpectNoJunk(const char* where) {
    for (const char* junk : {"8AAB", "\xEF\xBF\xBD", "\x1b", "^["}) {
      EXPECT_FALSE(Shows(screen_, junk))
          << where << ": \"" << junk << "\" on the screen\n"
          << Dump(screen_);
    }
  }

  e2e::GameDir dir_;
  DoorService door_;
  std::unique_ptr<Caller> caller_;
  Screen screen_;
};

TEST_P(ClientTest, PlaysFromTheTitleToQuit) {
  ASSERT_TRUE(WaitForText(kPresents)) << Dump(screen_);
  ASSERT_TRUE(WaitForText("The Morvane")) << Dump(screen_);
  ASSERT_NO_FATAL_FAILURE(ToCommandPrompt());
  caller_->Type("Q");
  ASSERT_TRUE(WaitForText(e2e::kQuitQuestion)) << Dump(screen_);
  caller_->Type("Y");
  ASSERT_TRUE(WaitForText(kScoreHeading)) << Dump(screen_);
  caller_->Type(" ");
  EXPECT_EQ(0, door_.WaitForExit(kWaitMs)) << door_.Errors();
  // The farewell stands at the top of the cleared screen; plink drops its
  // window's first row when the connection closes, and the board's name
  // then moves up into it.
  EXPECT_TRUE(WaitFor([](const Screen& s) {
    return Shows(s, kSendingBack) ||
           (RowOf(s, kBoardName) == 0 && !Shows(s, kScoreHeading));
  })) << Dump(screen_);
  std::string record = dir_.PlayerRecord(1);
  EXPECT_EQ(kCallerName, record.substr(e2e::player::kName, 10));
  EXPECT_EQ(100, e2e::Int32At(record, e2e::player::kScore));
}

// What the caller must see, screen by screen.
TEST_P(ClientTest, ScreensAsTheCallerSeesThem) {
  // The title, on a screen cleared of what the client showed before it.
  ASSERT_TRUE(WaitForText(e2e::kPressAnyKey)) << Dump(screen_);
  Settled();
  EXPECT_EQ(4, RowOf(screen_, kPresents)) << Dump(screen_);
  EXPECT_EQ(Screen(4), Screen(screen_.begin(), screen_.begin() + 4))
      << "the rows above the title\n"
      << Dump(screen_);
  ExpectNoJunk("title");

  // The music question on a clean screen, and no music printed.
  caller_->Type(" ");
  ASSERT_TRUE(WaitForText(kMusicQuestion)) << Dump(screen_);
  Settled();
  EXPECT_EQ(0, RowOf(screen_, kMusicQuestion)) << Dump(screen_);
  EXPECT_FALSE(Shows(screen_, "The Morvane")) << Dump(screen_);
  ExpectNoJunk("music question");

  caller_->Type("n");
  ASSERT_TRUE(WaitForText(kLoggedIn)) << Dump(screen_);
  Settled();
  EXPECT_FALSE(Shows(screen_, kMusicQuestion)) << Dump(screen_);
  ExpectNoJunk("news");

  // The game screen: the frame's box lines and the logo's blocks drawn,
  // where they belong.
  caller_->Type(" ");
  ASSERT_TRUE(WaitForText(kCommandPrompt)) << Dump(screen_);
  Settled();
  EXPECT_TRUE(StartsWith(screen_[0], "╔═╡")) << Dump(screen_);
  EXPECT_TRUE(StartsWith(screen_[14], "╠═╡Messages╞═══")) << Dump(screen_);
  EXPECT_TRUE(StartsWith(screen_[21], "╚═════")) << Dump(screen_);
  for (int row : {1, 5, 10, 13, 15, 19})
    EXPECT_TRUE(StartsWith(screen_[row], "║")) << "row " << row << "\n"
                                               << Dump(screen_);
  EXPECT_NE(std::string::npos, screen_[2].find("█▄ ▄█ ▄▀▀▄")) << Dump(screen_);
  EXPECT_FALSE(Shows(screen_, kLoggedIn)) << Dump(screen_);
  int prompt_row = RowOf(screen_, kCommandPrompt);
  EXPECT_TRUE(prompt_row >= 15 && prompt_row <= 19) << Dump(screen_);
  ExpectNoJunk("game screen");

  // Backspace then a digit: the number shown is the number sent.
  caller_->Type("H");
  ASSERT_TRUE(WaitForText(kTroopsQuestion)) << Dump(screen_);
  caller_->Type("5");
  caller_->Press(Key::kBackspace);
  caller_->Type("7");
  EXPECT_TRUE(WaitFor(
      [](const Screen& s) {
        // The reply stands right after the question, up to the frame.
        int row = RowOf(s, kTroopsQuestion);
        if (row < 0) return false;
        size_t at = s[row].find(kTroopsQuestion) + strlen(kTroopsQuestion);
        return s[row].compare(at, 2, "7 ") == 0 &&
               s[row].find_first_not_of(' ', at + 1) ==
                   s[row].find("║", at + 1);
      },
      3000))
      << "the reply shown after 5, Backspace, 7\n"
      << Dump(screen_);
  caller_->Press(Key::kEnter);
  ASSERT_TRUE(WaitForText(kCommandosQuestion)) << Dump(screen_);
  EXPECT_TRUE(Shows(screen_, " 7 troops sent.")) << Dump(screen_);
  // More commandos than there are: the hunt goes nowhere.
  caller_->Type("999");
  caller_->Press(Key::kEnter);
  ASSERT_TRUE(WaitFor([](const Screen& s) {
    return !Shows(s, kCommandosQuestion) && Shows(s, kCommandPrompt);
  })) << Dump(screen_);
  ExpectNoJunk("hunt");

  // An arrow key at the command prompt does nothing: no echo, no command,
  // and the next key is a command again.
  Screen before = Settled();
  caller_->Press(Key::kUp);
  Screen after = Settled();
  EXPECT_EQ(before, after) << "the Up arrow changed the screen\n"
                           << Dump(after);
  caller_->Type("Q");
  ASSERT_TRUE(WaitForText(e2e::kQuitQuestion, 5000))
      << "after the Up arrow, Q did not ask to quit\n"
      << Dump(screen_);

  // The scoreboard, on a screen of its own.
  caller_->Type("Y");
  ASSERT_TRUE(WaitForText(e2e::kPressAnyKey)) << Dump(screen_);
  Settled();
  EXPECT_EQ(0, RowOf(screen_, "The Morvane")) << Dump(screen_);
  EXPECT_EQ(2, RowOf(screen_, kScoreHeading)) << Dump(screen_);
  EXPECT_FALSE(Shows(screen_, "Drive the Invaders")) << Dump(screen_);
  EXPECT_FALSE(Shows(screen_, e2e::kQuitQuestion)) << Dump(screen_);
  ExpectNoJunk("scoreboard");

  caller_->Type(" ");
  EXPECT_EQ(0, door_.WaitForExit(kWaitMs)) << door_.Errors();
}

// Answers typed ahead as a quick typist or a paste sends them: the digit
// and Enter right after the troops question shows, and the next answers
// before their questions. Each question takes its own answer.
TEST_P(ClientTest, AnswersTypedAheadAreTakenInOrder) {
  ASSERT_NO_FATAL_FAILURE(ToCommandPrompt());
  caller_->Type("S");
  ASSERT_TRUE(WaitForText(kTroopsQuestion)) << Dump(screen_);
  caller_->Type("5");
  caller_->Press(Key::kEnter);
  caller_->Type("1");
  caller_->Press(Key::kEnter);
  caller_->Type("3");
  caller_->Press(Key::kEnter);
  ASSERT_TRUE(WaitForText("Input the target's Y-COORDINATE:")) << Dump(screen_);
  Settled();
  // The message area holds the last two questions of the four.
  EXPECT_TRUE(Shows(screen_, "Input the target's X-COORDINATE: 3"))
      << Dump(screen_);
}

// The same answers sent in one piece, with the command before them, as a
// paste sends them.
TEST_P(ClientTest, APastedPatrolIsTakenInOrder) {
  ASSERT_NO_FATAL_FAILURE(ToCommandPrompt());
  caller_->Type("S5\r1\r3\r");
  ASSERT_TRUE(WaitForText("Input the target's Y-COORDINATE:")) << Dump(screen_);
  Settled();
  EXPECT_TRUE(Shows(screen_, "Input the target's X-COORDINATE: 3"))
      << Dump(screen_);
}

std::string CallerName(const testing::TestParamInfo<CallerKind>& info) {
  return info.param.name;
}
INSTANTIATE_TEST_SUITE_P(Callers, ClientTest, testing::ValuesIn(CallerKinds()),
                         CallerName);

}  // namespace
}  // namespace morv::clients
