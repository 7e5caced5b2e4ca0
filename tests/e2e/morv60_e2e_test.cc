// The game door in local mode as the sysop plays it at the console: an
// 80x25 terminal, a new game made by the setup program, keys typed and the
// screen and the data files read back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <functional>
#include <map>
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

constexpr char kTypedName[] = "John Smith";
constexpr char kName[] = "JOHN SMITH";  // the local log-in takes capitals
constexpr char kSearchHint[] =
    "Press 's' to search for the communication post.";
constexpr char kMorePrompt[] = "More [Y]es, [N]o, [C]ontinous? ";
constexpr char kFirstNews[] =
    "The Morvane is all set to play on its FIRST day active!";
constexpr char kF10[] = "\x1b[21~";
constexpr char kEsc[] = "\x1b";

const std::regex kLogInNews(
    "^At [0-2][0-9]:[0-5][0-9]:[0-5][0-9] JOHN SMITH logged into the "
    "game\\.\\.\\.$");
const std::regex kClock("^[0-2][0-9]:[0-5][0-9]$");

std::string Padded(const std::string& text, size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

// The search map of a fresh visit: every sector unknown but the player's.
std::string FreshSearchMap() {
  std::string map;
  for (int cell = 1; cell <= 100; ++cell) map += cell == 45 ? "@X09X" : "@X07?";
  return map;
}

void ExpectUnchanged(const std::map<std::string, std::string>& before,
                     const std::map<std::string, std::string>& after) {
  for (const auto& [name, bytes] : after) {
    auto was = before.find(name);
    if (was == before.end()) {
      ADD_FAILURE() << name << " was written";
    } else if (was->second != bytes) {
      ADD_FAILURE() << name << " was changed";
    }
  }
  for (const auto& [name, bytes] : before) {
    if (after.count(name) == 0) ADD_FAILURE() << name << " was removed";
  }
}

class Morv60Test : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    std::string why;
    ASSERT_TRUE(dir_.SetUp(SetupAnswers(), &why)) << why;
  }

  void Start(const std::vector<std::string>& args = {"morv.cfg", "LOCAL"},
             int rows = 25, int cols = 80) {
    ASSERT_TRUE(term_.Start(MORV60_PATH, args, dir_.path(), rows, cols));
  }

  void LogIn(const std::string& name = kTypedName) {
    ASSERT_TRUE(term_.WaitForText(kNameQuestion)) << term_.Dump();
    term_.Send(name + "\r");
    ASSERT_TRUE(term_.WaitForText(kAnsiQuestion)) << term_.Dump();
    term_.Send("N\r");
  }

  void PassTitle() {
    ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
    term_.Send(" ");
  }

  void DeclineMusic() {
    ASSERT_TRUE(term_.WaitForText(kMusicQuestion)) << term_.Dump();
    term_.Send("n");
  }

  // Waits for the news display to end at its press-any-key prompt.
  void WaitForNewsEnd() {
    ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
  }

  void ReachPrompt(int rows = 25) {
    ASSERT_NO_FATAL_FAILURE(Start({"morv.cfg", "LOCAL"}, rows, 80));
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(PassTitle());
    ASSERT_NO_FATAL_FAILURE(DeclineMusic());
    ASSERT_NO_FATAL_FAILURE(WaitForNewsEnd());
    term_.Send(" ");
    ASSERT_TRUE(WaitForPrompt("S")) << term_.Dump();
  }

  // The plain prompt showing `default_command`; its row, 0 when it does not
  // come.
  int WaitForPrompt(const std::string& default_command) {
    std::string prompt = kPlainPrompt + default_command + ">";
    if (!term_.WaitForText(prompt)) return 0;
    return term_.Find(prompt).first;
  }

  // Q, Y, a key at the scoreboard: the visit ends and the program with it.
  // What the scoreboard shows is the quit test's; here it is only passed.
  void Quit() {
    term_.Send("Q");
    ASSERT_TRUE(term_.WaitForText(kQuitQuestion)) << term_.Dump();
    term_.Send("Y");
    if (term_.WaitForText(kPressAnyKey)) term_.Send(" ");
    ASSERT_EQ(0, term_.WaitForExit()) << term_.Dump();
  }

  // Answers each question of the start of a visit once, as it comes, until
  // `done` holds; false when neither comes in time.
  bool AnswerUntil(const std::function<bool()>& done) {
    struct Question {
      const char* text;
      std::string reply;
      bool answered;
    } questions[] = {{kNameQuestion, std::string(kTypedName) + "\r", false},
                     {kAnsiQuestion, "N\r", false},
                     {kPressAnyKey, " ", false},
                     {kMusicQuestion, "n", false}};
    for (;;) {
      Question* next = nullptr;
      bool seen = term_.WaitFor([&] {
        if (done()) return true;
        for (Question& q : questions) {
          if (!q.answered && term_.Find(q.text).first != 0) {
            next = &q;
            return true;
          }
        }
        return false;
      });
      if (!seen) return done();
      if (done()) return true;
      next->answered = true;
      term_.Send(next->reply);
    }
  }

  void ExpectColour(int row, int col, int fg, int bg = 0) {
    Cell cell = term_.CellAt(row, col);
    EXPECT_EQ(fg, cell.fg) << "foreground at row " << row << ", column " << col
                           << "\n"
                           << term_.Dump();
    EXPECT_EQ(bg, cell.bg) << "background at row " << row << ", column " << col;
  }

  GameDir dir_;
  PtyTerminal term_;
};

// The command tail is upper-cased and file names match without regard to
// case, so both spellings find morv.cfg and select the local log-in.
class Morv60LogInTest
    : public Morv60Test,
      public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(Morv60LogInTest, AsksNameAndAnsiAtTheConsole) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
  ASSERT_TRUE(term_.WaitForText(kNameQuestion)) << term_.Dump();
  EXPECT_EQ(std::make_pair(1, 1), term_.Find(kNameQuestion));
  ExpectColour(1, 1, 14);
  EXPECT_EQ(1, term_.CursorRow());
  EXPECT_EQ(39, term_.CursorCol());
  term_.Send(std::string(kTypedName) + "\r");
  ASSERT_TRUE(term_.WaitForText(kAnsiQuestion)) << term_.Dump();
  EXPECT_EQ(std::string(kNameQuestion) + kTypedName, term_.RowText(1));
  ExpectColour(1, 39, 11);  // the typing is echoed in the input colour
  std::pair<int, int> at = term_.Find(kAnsiQuestion);
  EXPECT_EQ(1, at.second);
  ExpectColour(at.first, at.second, 10);
  term_.Send("N\r");
  EXPECT_TRUE(term_.WaitForText("Kerrow Enterprises is proud to present:"))
      << term_.Dump();
}

INSTANTIATE_TEST_SUITE_P(
    CommandTails, Morv60LogInTest,
    testing::Values(std::vector<std::string>{"morv.cfg", "LOCAL"},
                    std::vector<std::string>{"MORV.CFG", "local"}),
    [](const testing::TestParamInfo<std::vector<std::string>>& info) {
      return info.index == 0 ? std::string("AsSetUp")
                             : std::string("OtherCase");
    });

TEST_F(Morv60Test, TitleThenMusicQuestion) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();

  // Four line ends, the centred line, two more, the centred name.
  EXPECT_EQ(std::make_pair(5, 20),
            term_.Find("Kerrow Enterprises is proud to present:"));
  ExpectColour(5, 20, 9);
  EXPECT_EQ(std::make_pair(8, 34), term_.Find("The Morvane"));
  ExpectColour(8, 34, 12);
  EXPECT_EQ(std::make_pair(15, 1), term_.Find(kPressAnyKeyRow));
  ExpectColour(15, 26, 14);  // Press [
  ExpectColour(15, 32, 14);
  ExpectColour(15, 33, 12);  // ANY KEY
  ExpectColour(15, 39, 12);
  ExpectColour(15, 40, 14);  // ] to continue:

  term_.Send(" ");
  ASSERT_TRUE(term_.WaitForText(kMusicQuestion)) << term_.Dump();
  EXPECT_EQ(std::make_pair(1, 1), term_.Find(kMusicQuestion));
  EXPECT_EQ(std::make_pair(0, 0), term_.Find("Kerrow Enterprises"));
  ExpectColour(1, 1, 9);
  EXPECT_EQ(1, term_.CursorRow());
  EXPECT_EQ(49, term_.CursorCol());
}

TEST_F(Morv60Test, NewsShowsTheLogInLineAndKeepsIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(PassTitle());
  ASSERT_NO_FATAL_FAILURE(DeclineMusic());
  ASSERT_NO_FATAL_FAILURE(WaitForNewsEnd());

  EXPECT_EQ(kFirstNews, term_.RowText(1)) << term_.Dump();
  EXPECT_TRUE(std::regex_search(term_.RowText(2), kLogInNews)) << term_.Dump();
  EXPECT_EQ(kPressAnyKeyRow, term_.RowText(3));
  EXPECT_EQ(std::make_pair(0, 0), term_.Find("Welcome back!"));

  std::vector<std::string> news = CrLfLines(dir_.Read("news.dat"));
  ASSERT_EQ(2u, news.size()) << dir_.Read("news.dat");
  EXPECT_EQ(kFirstNews, news[0]);
  EXPECT_TRUE(std::regex_search(news[1], kLogInNews)) << news[1];
  EXPECT_EQ("\r\n",
            dir_.Read("news.dat").substr(dir_.Read("news.dat").size() - 2));
  // The news line and the screen show the same moment.
  EXPECT_EQ(news[1], term_.RowText(2));
}

TEST_F(Morv60Test, PromptWithoutAnsi) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  int city = Int32At(dir_.PlayerRecord(1), player::kCityNumber);
  std::string city_name = dir_.CityName(city);
  ASSERT_FALSE(city_name.empty()) << "city " << city;

  EXPECT_EQ("You are in the city of " + city_name, term_.RowText(1));
  ExpectColour(1, 1, 10);
  EXPECT_EQ(kSearchHint, term_.RowText(2));
  ExpectColour(2, 1, 13);
  std::string prompt = std::string(kPlainPrompt) + "S>";
  EXPECT_EQ(prompt, term_.RowText(3));
  ExpectColour(3, 1, 12);
  ExpectColour(3, static_cast<int>(prompt.size()), 12);
  EXPECT_EQ(3, term_.CursorRow());
  EXPECT_EQ(static_cast<int>(prompt.size()) + 1, term_.CursorCol());

  // The new player took the first free slot with the slot's own values.
  std::string record = dir_.PlayerRecord(1);
  EXPECT_EQ(Padded(kName, 35), record.substr(player::kName, 35));
  EXPECT_EQ(50, Int32At(record, player::kFood));
  EXPECT_EQ("x" + std::string(34, ' '),
            dir_.PlayerRecord(2).substr(player::kName, 35));
}

TEST_F(Morv60Test, StatusLine) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  std::string row24 = term_.RowText(24, /*trim=*/false);
  std::string row25 = term_.RowText(25, /*trim=*/false);

  // Node 1 (file sharing is always there), the speed, the name, the flags
  // of the page bell and caller alarm, no graphics, and the minutes left of
  // the 500 a local call gets (one fewer when a minute has turned).
  const std::regex kRow24(
      "^1  \\(Local\\) JOHN SMITH {18}\\(BA\\)  \\(NGR\\) {11}"
      "Timeleft :  (500|499) {4}$");
  EXPECT_TRUE(std::regex_match(row24, kRow24)) << "row 24: [" << row24 << "]";
  ExpectColour(24, 1, 14, 4);
  ExpectColour(24, 2, 14, 4);
  ExpectColour(24, 3, 0, 7);
  ExpectColour(24, 12, 0, 7);  // the name
  ExpectColour(24, 40, 0, 7);
  ExpectColour(24, 46, 0, 7);
  ExpectColour(24, 62, 0, 7);
  EXPECT_EQ("(BA)", row24.substr(39, 4));
  EXPECT_EQ("(NGR)", row24.substr(45, 5));
  EXPECT_EQ("Timeleft :  ", row24.substr(61, 12));

  // "Morvane 6.0" after (48 - 11) / 2 = 18 blanks; the start time at 68,
  // one blank for no sysop flags, the time now.
  const std::regex kRow25(
      "^ Portway 4\\.0B {18}Morvane 6\\.0 {25}[0-2][0-9]:[0-5][0-9] "
      "[0-2][0-9]:[0-5][0-9]  $");
  EXPECT_TRUE(std::regex_match(row25, kRow25)) << "row 25: [" << row25 << "]";
  ExpectColour(25, 1, 1, 7);
  ExpectColour(25, 13, 1, 7);
  ExpectColour(25, 14, 0, 7);
  ExpectColour(25, 32, 0, 7);
  ExpectColour(25, 68, 0, 7);
  ExpectColour(25, 73, 0, 7);
  ExpectColour(25, 78, 0, 7);
  EXPECT_TRUE(std::regex_match(row25.substr(67, 5), kClock));
  EXPECT_TRUE(std::regex_match(row25.substr(73, 5), kClock));
}

TEST_F(Morv60Test, QuitAskedTwiceSavesAndReturnsToTheBoard) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  int city = Int32At(dir_.PlayerRecord(1), player::kCityNumber);

  term_.Send("Q");
  ASSERT_TRUE(term_.WaitForText(kQuitQuestion)) << term_.Dump();
  ExpectColour(term_.Find(kQuitQuestion).first, 1, 9);
  term_.Send("n");
  int prompt_row = WaitForPrompt("Q");
  ASSERT_NE(0, prompt_row) << term_.Dump();
  EXPECT_EQ(std::string(kQuitQuestion) + " No", term_.RowText(4));
  ExpectColour(4, 38, 13);
  EXPECT_EQ(7, prompt_row);
  EXPECT_EQ(0, term_.RowText(5).rfind("You are in the city of ", 0));

  term_.Send("Q");
  ASSERT_TRUE(term_.WaitForTextAt(8, 1, kQuitQuestion)) << term_.Dump();
  term_.Send("Y");
  // " Yes" after the question, then the scoreboard and the closing lines.
  ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
  term_.Send(" ");
  ASSERT_EQ(0, term_.WaitForExit()) << term_.Dump();
  EXPECT_TRUE(term_.Shown("Now sending ya back to:")) << term_.Dump();
  EXPECT_TRUE(term_.Shown("Test BBS")) << term_.Dump();
  if (!term_.ScreensBeforeRestore().empty()) {
    const Screen& last = term_.ScreensBeforeRestore().back();
    EXPECT_EQ("Now sending ya back to:", last.RowText(1)) << last.Dump();
    EXPECT_EQ(10, last.At(1, 1).fg);
    EXPECT_EQ("Test BBS", last.RowText(2));
    EXPECT_EQ(13, last.At(2, 1).fg);
  }
  // The terminal is the shell's again.
  EXPECT_FALSE(term_.AltScreen());
  EXPECT_TRUE(term_.CursorVisible());
  EXPECT_TRUE(term_.Cooked());
  // The last page stays in view on the terminal's own screen as it stood,
  // in its colours: the visit's last words are not lost with the game's
  // screen. The scoreboard clears the screen, so the closing lines stand at
  // the top of a full page; none of its rows scrolls away, and the shell
  // goes on below the closing lines.
  EXPECT_EQ("Now sending ya back to:", term_.RowText(1)) << term_.Dump();
  ExpectColour(1, 1, 10);
  EXPECT_EQ("Test BBS", term_.RowText(2)) << term_.Dump();
  ExpectColour(2, 1, 13);
  EXPECT_EQ(0, term_.RowText(24).find("1  (Local) JOHN SMITH")) << term_.Dump();
  EXPECT_EQ(3, term_.CursorRow()) << term_.Dump();

  std::string record = dir_.PlayerRecord(1);
  EXPECT_EQ(Padded(kName, 35), record.substr(player::kName, 35));
  EXPECT_EQ(100,
            Int32At(record, player::kScore));  // 100 commandos, nothing held
  EXPECT_EQ(50, Int32At(record, player::kFood));
  EXPECT_EQ(25, Int32At(record, player::kFuel));
  EXPECT_EQ(100, Int32At(record, player::kTroops));
  EXPECT_EQ(100, Int32At(record, player::kCommandos));
  EXPECT_EQ(2, Int32At(record, player::kSpies));
  EXPECT_EQ(city, Int32At(record, player::kCityNumber));
  EXPECT_EQ(FreshSearchMap(),
            record.substr(player::kSearchMap, player::kSearchMapWidth));
  EXPECT_EQ("x" + std::string(34, ' '),
            dir_.PlayerRecord(2).substr(player::kName, 35));
}

TEST_F(Morv60Test, ReturningPlayerIsWelcomedBackToHisRecord) {
  std::string record = dir_.PlayerRecord(1);
  record.replace(player::kName, 35, Padded(kName, 35));
  PutInt32(record, player::kFood, 42);
  PutInt32(record, player::kCityNumber, 7);
  dir_.WritePlayerRecord(1, record);

  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(PassTitle());
  ASSERT_NO_FATAL_FAILURE(DeclineMusic());
  ASSERT_NO_FATAL_FAILURE(WaitForNewsEnd());
  EXPECT_EQ("Welcome back!", term_.RowText(1));
  ExpectColour(1, 1, 10);
  // His slot has no date of the daily food yet: today's food comes.
  EXPECT_EQ("Your supply train brings  10 points of food.", term_.RowText(2));
  EXPECT_EQ(kFirstNews, term_.RowText(3));

  term_.Send(" ");
  ASSERT_NE(0, WaitForPrompt("S")) << term_.Dump();
  EXPECT_EQ("You are in the city of " + dir_.CityName(7), term_.RowText(1));
  ASSERT_NO_FATAL_FAILURE(Quit());
  EXPECT_EQ(52, Int32At(dir_.PlayerRecord(1), player::kFood));
  EXPECT_EQ("x" + std::string(34, ' '),
            dir_.PlayerRecord(2).substr(player::kName, 35));
}

TEST_F(Morv60Test, HiddenCommandsPrintNothing) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  // M: the next pass follows right on the prompt's own line end.
  term_.Send("M");
  int row = WaitForPrompt("M");
  ASSERT_EQ(6, row) << term_.Dump();
  EXPECT_EQ(0, term_.RowText(4).rfind("You are in the city of ", 0))
      << term_.Dump();
  EXPECT_EQ(kSearchHint, term_.RowText(5));

  ASSERT_NO_FATAL_FAILURE(Quit());
  std::string record = dir_.PlayerRecord(1);
  EXPECT_EQ(100, Int32At(record, player::kFood));
  EXPECT_EQ(1000, Int32At(record, player::kTroops));
  EXPECT_EQ(1000, Int32At(record, player::kCommandos));
  EXPECT_EQ(1000, Int32At(record, player::kScore));
}

TEST_F(Morv60Test, StarSwitchesGraphicsOnAndSilentlyOff) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  term_.Send("*");
  std::string ansi_prompt = std::string(kAnsiPrompt) + "*>";
  ASSERT_TRUE(term_.WaitForText(ansi_prompt)) << term_.Dump();
  EXPECT_EQ(std::make_pair(18, 2), term_.Find(ansi_prompt));
  ExpectColour(18, 2, 12);
  EXPECT_EQ("(GR) ", term_.TextAt(24, 46, 5));

  term_.Send("*");
  int row = WaitForPrompt("*");
  ASSERT_NE(0, row) << term_.Dump();
  EXPECT_EQ(0, term_.RowText(row - 2).rfind("You are in the city of ", 0))
      << term_.Dump();
  EXPECT_EQ(0, term_.RowText(row - 1).rfind(kSearchHint, 0));
  EXPECT_EQ("(NGR)", term_.TextAt(24, 46, 5));
}

TEST_F(Morv60Test, SysopChatAtThePrompt) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  term_.Send(kF10);
  const std::regex kStarted("^Sysop started chat at [0-2][0-9]:[0-5][0-9]$");
  ASSERT_TRUE(term_.WaitForMatch(kStarted)) << term_.Dump();
  int started = term_.Find(kStarted).first;
  EXPECT_EQ(6, started);  // three line ends after the prompt
  ExpectColour(started, 1, 15);
  std::string greeting =
      std::string("Hello, ") + kName + ". This is SAM SYSOP. ";
  EXPECT_EQ(
      greeting,
      term_.RowText(started + 2, /*trim=*/false).substr(0, greeting.size()));
  ExpectColour(started + 2, 1, 10);

  // What the sysop types shows, in light green, although the command prompt
  // itself hides its key.
  term_.Send("hi there");
  ASSERT_TRUE(term_.WaitForText(greeting + "hi there")) << term_.Dump();
  ExpectColour(started + 2, static_cast<int>(greeting.size()) + 1, 10);

  term_.Send(kEsc);
  const std::regex kEnded("^Sysop ended chat at [0-2][0-9]:[0-5][0-9]$");
  ASSERT_TRUE(term_.WaitForMatch(kEnded)) << term_.Dump();
  int ended = term_.Find(kEnded).first;
  EXPECT_EQ(started + 5, ended);
  ExpectColour(ended, 1, 15);
  EXPECT_TRUE(
      term_.WaitForTextAt(ended + 3, 1, std::string(kPlainPrompt) + "S>"))
      << term_.Dump();

  // The interrupted input goes on.
  term_.Send("Q");
  EXPECT_TRUE(term_.WaitForText(kQuitQuestion)) << term_.Dump();
}

// F5 hands the terminal to the sysop's shell: the normal screen, the line
// discipline as a shell wants it; when the shell ends, the game's screen
// comes back as it was.
TEST_F(Morv60Test, SysopShellGetsTheTerminalAndGivesItBack) {
  dir_.Write("shell.sh",
             "#!/bin/sh\nprintf 'the shell runs\\n'\nread answer\n");
  std::string shell = dir_.path() + "/shell.sh";
  ASSERT_EQ(0, chmod(shell.c_str(), 0755));
  ASSERT_TRUE(term_.Start(MORV60_PATH, {"morv.cfg", "LOCAL"}, dir_.path(), 25,
                          80, {{"SHELL", shell}}));
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(PassTitle());
  ASSERT_NO_FATAL_FAILURE(DeclineMusic());
  ASSERT_NO_FATAL_FAILURE(WaitForNewsEnd());
  term_.Send(" ");
  int prompt = WaitForPrompt("S");
  ASSERT_NE(0, prompt) << term_.Dump();
  const std::string city = term_.RowText(prompt - 2);

  term_.Send("\x1b[15~");  // F5
  ASSERT_TRUE(term_.WaitForText("the shell runs")) << term_.Dump();
  EXPECT_FALSE(term_.AltScreen());
  EXPECT_TRUE(term_.Cooked());
  EXPECT_TRUE(term_.CursorVisible());
  ASSERT_EQ(1u, term_.ScreensBeforeRestore().size());
  EXPECT_NE(std::make_pair(0, 0),
            term_.ScreensBeforeRestore()[0].Find(
                "Sysop has exited to DOS, please wait..."));

  term_.Send("\r");
  ASSERT_TRUE(term_.WaitFor([&] {
    return term_.AltScreen() && term_.RowText(prompt - 2) == city &&
           term_.Find(std::string(kPlainPrompt) + "S>").first == prompt;
  })) << term_.Dump();
  EXPECT_FALSE(term_.Cooked());
  EXPECT_FALSE(term_.Shown("the shell runs")) << term_.Dump();
  ASSERT_NO_FATAL_FAILURE(Quit());
  EXPECT_FALSE(term_.AltScreen());
  EXPECT_TRUE(term_.Cooked());
}

// A stop from job control gives the terminal back before the program
// stops; here nothing can stop it (its process group has no shell), so it
// takes the terminal again at once and draws the game as it was.
TEST_F(Morv60Test, JobControlStopGivesTheTerminalBackAndTakesItAgain) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  int prompt = term_.Find(std::string(kPlainPrompt) + "S>").first;
  const std::string city = term_.RowText(prompt - 2);
  term_.Signal(SIGTSTP);
  ASSERT_TRUE(term_.WaitFor([&] {
    return term_.ScreensBeforeRestore().size() == 1 && term_.AltScreen() &&
           term_.RowText(prompt - 2) == city;
  })) << term_.Dump();
  EXPECT_FALSE(term_.Cooked());
  ASSERT_NO_FATAL_FAILURE(Quit());
  EXPECT_TRUE(term_.Cooked());
}

class Morv60NewsPagingTest : public Morv60Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Morv60Test::SetUp());
    std::string news;
    for (int i = 1; i <= 60; ++i) news += NewsLine(i) + "\r\n";
    dir_.Write("news.dat", news);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(PassTitle());
    ASSERT_NO_FATAL_FAILURE(DeclineMusic());
  }

  static std::string NewsLine(int i) {
    return std::string("News line ") + (i < 10 ? "0" : "") + std::to_string(i);
  }

  // The More prompt on the last row of the game's window, after `last`.
  void ExpectMoreAfter(int last) {
    ASSERT_TRUE(term_.WaitForTextAt(22, 1, NewsLine(last))) << term_.Dump();
    ASSERT_TRUE(term_.WaitForTextAt(23, 1, kMorePrompt)) << term_.Dump();
    EXPECT_EQ(NewsLine(last - 21), term_.RowText(1));
    ExpectColour(23, 1, 14);
    ExpectColour(23, 6, 14);
    ExpectColour(23, 7, 12);  // Y
    ExpectColour(23, 8, 14);
    ExpectColour(23, 14, 12);  // N
    ExpectColour(23, 20, 12);  // C
    ExpectColour(23, 21, 14);
  }
};

TEST_F(Morv60NewsPagingTest, YesShowsTheNextPageNoEndsTheDisplay) {
  // A page fills the 22 rows above the prompt: no line scrolls away unseen.
  ASSERT_NO_FATAL_FAILURE(ExpectMoreAfter(22));
  term_.Send("Y");
  ASSERT_NO_FATAL_FAILURE(ExpectMoreAfter(44));
  term_.Send("N");
  ASSERT_TRUE(term_.WaitForTextAt(23, 1, kPressAnyKeyRow)) << term_.Dump();
  EXPECT_EQ(NewsLine(44), term_.RowText(22));
  EXPECT_EQ(std::make_pair(0, 0), term_.Find(NewsLine(45)));
  EXPECT_EQ(std::make_pair(0, 0), term_.Find(kMorePrompt));
  term_.Send(" ");
  EXPECT_NE(0, WaitForPrompt("S")) << term_.Dump();
}

TEST_F(Morv60NewsPagingTest, ContinuousShowsTheRestWithoutStopping) {
  ASSERT_NO_FATAL_FAILURE(ExpectMoreAfter(22));
  term_.Send("C");
  ASSERT_TRUE(term_.WaitForTextAt(23, 1, kPressAnyKeyRow)) << term_.Dump();
  EXPECT_EQ(NewsLine(60), term_.RowText(21));
  EXPECT_TRUE(std::regex_search(term_.RowText(22), kLogInNews)) << term_.Dump();
  EXPECT_EQ(std::make_pair(0, 0), term_.Find(kMorePrompt));
}

// A listing many times longer than the window, run on: the console shows
// its last lines as drawing each line did, a blank line and a tab among
// them as written, with lines that filled the window's width, wrapped
// past it, or held a tab long scrolled away.
class Morv60LongNewsTest : public Morv60Test {
 protected:
  static constexpr int kLines = 3000;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Morv60Test::SetUp());
    std::string news;
    for (int i = 1; i <= kLines; ++i) news += Line(i) + "\r\n";
    dir_.Write("news.dat", news);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(PassTitle());
    ASSERT_NO_FATAL_FAILURE(DeclineMusic());
  }

  static std::string Line(int i) {
    if (i == 2990) return "";
    if (i == 2995) return "Tab\tend";
    if (i == 100) return std::string(150, 'W');
    if (i == 200) return "a\tb";
    std::string text = "News line " + std::to_string(i);
    if (i % 7 == 0) text.resize(79, '.');
    return text;
  }
};

TEST_F(Morv60LongNewsTest, RunOnLeavesTheLastPageAsWritten) {
  ASSERT_TRUE(term_.WaitForTextAt(23, 1, kMorePrompt)) << term_.Dump();
  EXPECT_EQ(Line(22), term_.RowText(22));
  term_.Send("C");
  ASSERT_TRUE(term_.WaitForTextAt(23, 1, kPressAnyKeyRow)) << term_.Dump();
  for (int row = 1; row <= 21; ++row) {
    const int i = kLines - 21 + row;
    // A tab moves the cursor on nine columns.
    const std::string want =
        i == 2995 ? "Tab" + std::string(9, ' ') + "end" : Line(i);
    EXPECT_EQ(want, term_.RowText(row)) << "row " << row << "\n"
                                        << term_.Dump();
  }
  EXPECT_TRUE(std::regex_search(term_.RowText(22), kLogInNews)) << term_.Dump();
  EXPECT_EQ(std::make_pair(0, 0), term_.Find(kMorePrompt));
  term_.Send(" ");
  EXPECT_NE(0, WaitForPrompt("S")) << term_.Dump();
}

TEST_F(Morv60Test, TwentyFourRowTerminalStillPlays) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt(/*rows=*/24));
  EXPECT_EQ(std::make_pair(3, 1), term_.Find(std::string(kPlainPrompt) + "S>"));
}

// Too narrow a terminal shows a message in place of the game. The program
// may wait for the terminal to be widened or end; either way the game is
// not drawn squeezed, and nothing is written meanwhile.
TEST_F(Morv60Test, NarrowTerminalShowsAMessageInsteadOfTheGame) {
  std::map<std::string, std::string> before = dir_.Files();
  ASSERT_NO_FATAL_FAILURE(Start({"morv.cfg", "LOCAL"}, 25, 60));
  const std::regex kNeeds80("80[ -]?col", std::regex::icase);
  ASSERT_TRUE(term_.WaitForShown(kNeeds80)) << term_.Dump();
  EXPECT_FALSE(term_.Shown(kNameQuestion)) << term_.Dump();
  EXPECT_FALSE(term_.Shown("Kerrow Enterprises")) << term_.Dump();
  ExpectUnchanged(before, dir_.Files());

  term_.Resize(25, 80);
  if (term_.WaitForText(kNameQuestion)) {
    EXPECT_EQ(std::make_pair(1, 1), term_.Find(kNameQuestion));
    EXPECT_FALSE(term_.Shown(kNeeds80)) << term_.Dump();
  } else {
    EXPECT_NE(-1, term_.WaitForExit()) << "neither ended nor shown the game\n"
                                       << term_.Dump();
    EXPECT_FALSE(term_.AltScreen());
    EXPECT_TRUE(term_.Cooked());
  }
}

TEST_F(Morv60Test, MissingPlayerFileStopsAndWritesNothing) {
  dir_.Remove("player.dat");
  std::map<std::string, std::string> before = dir_.Files();
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::regex kNamesTheFile("player\\.dat", std::regex::icase);
  EXPECT_TRUE(AnswerUntil([&] { return term_.Shown(kNamesTheFile); }))
      << term_.Dump();
  EXPECT_NE(-1, term_.WaitForExit()) << term_.Dump();
  EXPECT_FALSE(term_.Shown("You are in the city of")) << term_.Dump();
  EXPECT_FALSE(term_.AltScreen());
  EXPECT_TRUE(term_.Cooked());
  EXPECT_FALSE(dir_.Has("player.dat"));
  ExpectUnchanged(before, dir_.Files());
}

// The sysop's terminal going away ends the visit as a lost call does: the
// player is saved with his score before the program ends.
TEST_F(Morv60Test, HangUpAtThePromptSavesThePlayer) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  term_.Send("M");
  ASSERT_TRUE(WaitForPrompt("M")) << term_.Dump();
  term_.Signal(SIGHUP);
  EXPECT_EQ(0, term_.WaitForExit()) << term_.Dump();
  std::string record = dir_.PlayerRecord(1);
  EXPECT_EQ(Padded(kName, 35), record.substr(player::kName, 35));
  EXPECT_EQ(1000, Int32At(record, player::kCommandos));
  EXPECT_EQ(1000, Int32At(record, player::kScore));
  EXPECT_FALSE(term_.AltScreen());
}

TEST_F(Morv60Test, CommandLineMistakesAreExplained) {
  struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "No configuration file given!"},
      {{"LOCAL"},
       "Must still include a configuration file for local mode use!"},
      {{"nothere.cfg", "LOCAL"},
       "Configuration file ( NOTHERE.CFG  ) not found!"},
  };
  for (const auto& c : cases) {
    PtyTerminal term;
    ASSERT_TRUE(term.Start(MORV60_PATH, c.args, dir_.path()));
    EXPECT_EQ(1, term.WaitForExit()) << term.Dump();
    EXPECT_TRUE(term.Shown(c.message)) << term.Dump();
    EXPECT_FALSE(term.AltScreen());
    EXPECT_TRUE(term.Cooked());
  }
}

TEST_F(Morv60Test, ShortCityFileStopsAndWritesNothing) {
  std::string cities = dir_.Read("cityinfo.dat");
  dir_.Write("cityinfo.dat", cities.substr(0, 56 * 30));
  std::map<std::string, std::string> before = dir_.Files();
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_TRUE(AnswerUntil([&] { return term_.Shown("cityinfo.dat"); }))
      << term_.Dump();
  EXPECT_EQ(1, term_.WaitForExit()) << term_.Dump();
  ExpectUnchanged(before, dir_.Files());
}

}  // namespace
}  // namespace morv::e2e
