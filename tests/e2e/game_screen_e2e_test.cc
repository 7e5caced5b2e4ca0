// The game screen as a caller with ANSI sees it at the console: the frame,
// the panel and the map after log-in, the same screen after every command
// that redraws it, the map in line mode, and the scoreboard with the
// bulletin and score files it leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <regex>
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

constexpr char kName[] = "JOHN SMITH";  // the console log-in takes capitals

const char* const kHeadings[] = {
    "                                The Morvane",
    "                    --------------------------------------",
    "                     Name                           Score"};

std::string Padded(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// Today's date as the program writes it (the terminal runs in UTC).
std::string UtcDate(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &tm);
  return text;
}

class GameScreenE2eTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    std::string why;
    ASSERT_TRUE(dir_.SetUp(SetupAnswers(), &why)) << why;
    city_ = dir_.CityName(Int32At(dir_.PlayerRecord(1), player::kCityNumber));
  }

  // Log-in, title, music and news, up to the first command prompt.
  void ReachPrompt(bool ansi) {
    ASSERT_TRUE(term_.Start(MORV60_PATH, {"morv.cfg", "LOCAL"}, dir_.path()));
    ASSERT_TRUE(term_.WaitForText(kNameQuestion)) << term_.Dump();
    term_.Send("John Smith\r");
    ASSERT_TRUE(term_.WaitForText(kAnsiQuestion)) << term_.Dump();
    term_.Send(ansi ? "Y\r" : "N\r");
    ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
    term_.Send(" ");
    ASSERT_TRUE(term_.WaitForText(kMusicQuestion)) << term_.Dump();
    term_.Send("n");
    ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();  // the news
    term_.Send(" ");
    ASSERT_TRUE(term_.WaitForText(
        std::string(ansi ? kAnsiPrompt : kPlainPrompt) + "S>"))
        << term_.Dump();
  }

  void WaitForAnsiPrompt(const std::string& default_command) {
    ASSERT_TRUE(term_.WaitForTextAt(18, 2, kAnsiPrompt + default_command + ">"))
        << term_.Dump();
  }

  void ExpectColour(int row, int col, int fg) {
    EXPECT_EQ(fg, term_.CellAt(row, col).fg)
        << "colour at row " << row << ", column " << col << "\n"
        << term_.Dump();
  }

  // Rows 1-16, text and colours, as they stand now.
  std::vector<std::string> TopRows() {
    Screen screen = term_.Snapshot();
    std::vector<std::string> rows;
    for (int r = 1; r <= 16; ++r) {
      std::string row = screen.RowText(r, false) + "|";
      for (int c = 1; c <= 80; ++c)
        row += static_cast<char>('a' + screen.At(r, c).fg);
      rows.push_back(row);
    }
    return rows;
  }

  void ExpectScoreboard(int score) {
    ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
    const std::string line = std::string(21, ' ') + Padded(kName, 25) +
                             "     " + " " + std::to_string(score);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(kHeadings[i], term_.RowText(i + 1));
    ExpectColour(1, 33, 12);
    ExpectColour(2, 21, 14);
    ExpectColour(3, 22, 13);
    EXPECT_EQ(line, term_.RowText(4));
    ExpectColour(4, 22, 11);

    EXPECT_EQ(std::string(kHeadings[0]) + "\r\n" + kHeadings[1] + "\r\n" +
                  kHeadings[2] + "\r\n" + line + "\r\n",
              dir_.Read("bulletin.txt"));
    const std::string scores = dir_.Read("morv.scr");
    ASSERT_EQ(43u, scores.size());
    EXPECT_EQ(Padded(kName, 25), scores.substr(0, 25));
    double stored = 0;
    std::memcpy(&stored, scores.data() + 25,
                8);  // little-endian, as the test machine
    EXPECT_EQ(score, stored);
    const std::time_t now = std::time(nullptr);
    const std::string date = scores.substr(33);
    EXPECT_TRUE(date == UtcDate(now) || date == UtcDate(now - 60)) << date;
  }

  GameDir dir_;
  PtyTerminal term_;
  std::string city_;
};

TEST_F(GameScreenE2eTest, FullScreenDisplayAfterLogIn) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt(true));
  EXPECT_EQ(city_, term_.TextAt(1, 4, static_cast<int>(city_.size())))
      << term_.Dump();
  ExpectColour(1, 4, 14);
  for (int y = 1; y <= 10; ++y)
    EXPECT_EQ(y == 5 ? "????X?????" : "??????????", term_.TextAt(y + 1, 5, 10))
        << y;
  ExpectColour(2, 5, 7);
  ExpectColour(6, 9, 9);
  const char* figures[] = {" 25", " 50", " 100", " 100",
                           " 2"};  // fuel to spies
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Padded(figures[i], 7), term_.TextAt(10 + i, 33, 7))
        << "row " << 10 + i;
    ExpectColour(10 + i, 34, 14);
  }
  EXPECT_TRUE(std::regex_match(term_.TextAt(14, 3, 17),
                               std::regex("(Invaders|No one!|No One!) *")))
      << term_.TextAt(14, 3, 17);
  ExpectColour(14, 3, 11);
  EXPECT_EQ("Fuel:", term_.TextAt(10, 28, 5)) << "the frame's label";
  ExpectColour(18, 2, 12);
  EXPECT_EQ(18, term_.CursorRow());
  EXPECT_NE("", term_.RowText(24)) << "the status line stays";
  const std::string hint = "Press 's' to search for the communication post.";
  EXPECT_EQ(hint, term_.TextAt(17, 2, static_cast<int>(hint.size())));
  ExpectColour(17, 2, 13);
  for (int row = 19; row <= 21; ++row)
    EXPECT_EQ(std::string(76, ' '), term_.TextAt(row, 2, 76)) << "row " << row;
}

TEST_F(GameScreenE2eTest, CommandsThatRedrawGiveTheSameScreen) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt(true));
  const std::vector<std::string> before = TopRows();
  struct Step {
    const char* command;
    const char* shows;   // what the command shows before the redraw
    const char* answer;  // keys that end it
    const char* then;    // and then, when it asks again
  } steps[] = {
      {"N", kPressAnyKey, " ", ""},
      {"?", kKeyPrompt, " ", ""},
      {"V", "Which do you wish to see", "1", " "},
      {"V", "Which do you wish to see", "2", " "},
      {"V", "Which do you wish to see", "3", ""},
  };
  for (const Step& step : steps) {
    term_.Send(step.command);
    ASSERT_TRUE(term_.WaitForText(step.shows)) << step.command << "\n"
                                               << term_.Dump();
    if (std::string(step.command) == "?") {
      EXPECT_EQ("A to assault a base.", term_.RowText(1));
      EXPECT_EQ("? to get this menu!", term_.RowText(16));
      ExpectColour(1, 1, 3);
    }
    term_.Send(step.answer);
    if (*step.then) {
      ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
      EXPECT_NE(
          0, term_.Find(std::string(step.answer) == "1" ? "Seattle" : "Boston")
                 .first)
          << term_.Dump();
      term_.Send(step.then);
    }
    ASSERT_NO_FATAL_FAILURE(WaitForAnsiPrompt(step.command));
    EXPECT_EQ(before, TopRows()) << step.command << " " << step.answer << "\n"
                                 << term_.Dump();
  }
  // * switches the display off and, a second time, on again.
  term_.Send("*");
  ASSERT_TRUE(term_.WaitForText(std::string(kPlainPrompt) + "*>"))
      << term_.Dump();
  term_.Send("*");
  ASSERT_NO_FATAL_FAILURE(WaitForAnsiPrompt("*"));
  EXPECT_EQ(before, TopRows()) << term_.Dump();
}

TEST_F(GameScreenE2eTest, LineModeMapAndLegend) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt(false));
  term_.Send("L");
  const std::string legend1 = "Your location: X                Unknown: ?";
  ASSERT_TRUE(term_.WaitForText("Communication Post: C     Captured Base: B"))
      << term_.Dump();
  const int row = term_.Find(legend1).first;
  ASSERT_GT(row, 10) << term_.Dump();
  for (int y = 1; y <= 10; ++y)
    EXPECT_EQ((y < 10 ? " " : "") + std::to_string(y) +
                  (y == 5 ? " ????X?????" : " ??????????"),
              term_.RowText(row - 12 + y))
        << y;
  EXPECT_EQ("Y/X1234567890", term_.RowText(row - 1));
  EXPECT_EQ("           Cleared Sector: .", term_.RowText(row + 1));
  EXPECT_EQ("           Cleared Sector: .              ",
            term_.TextAt(row + 1, 1, 42));
  EXPECT_EQ("Communication Post: C     Captured Base: B",
            term_.RowText(row + 2));
}

TEST_F(GameScreenE2eTest, ScoreboardAfterRThenTheGameScreenAgain) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt(true));
  const std::vector<std::string> before = TopRows();
  term_.Send("R");
  ASSERT_NO_FATAL_FAILURE(
      ExpectScoreboard(100));  // 100 commandos, nothing held
  term_.Send(" ");
  ASSERT_NO_FATAL_FAILURE(WaitForAnsiPrompt("R"));
  EXPECT_EQ(before, TopRows()) << term_.Dump();

  term_.Send("Q");
  ASSERT_TRUE(term_.WaitForText("Are you sure you want to quit? [Y/n]"))
      << term_.Dump();
  term_.Send("Y");
  ASSERT_NO_FATAL_FAILURE(ExpectScoreboard(100));
  term_.Send(" ");
  EXPECT_EQ(0, term_.WaitForExit()) << term_.Dump();
  EXPECT_EQ(43u, dir_.Read("morv.scr").size())
      << "one record for the one player";
}

}  // namespace
}  // namespace morv::e2e
