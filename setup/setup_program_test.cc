// The set-up program run against a fake console and a scripted input, in a
// temporary game directory.
#include "setup/setup_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "common/city_record.h"
#include "common/player_record.h"
#include "common/program_end.h"
#include "platform/dos_file.h"
#include "setup/setup_screens.h"
#include "tests/support/fake_console.h"
#include "tests/support/scoped_dir.h"

namespace morv::setup {
namespace {

const std::string kGameFiles[] = {"cityinfo.dat", "player.dat", "news.dat"};

// One cell of the page, rows and columns counted from 1.
struct Cell {
  int row, column;
  uint8_t ch, attr;
};

void ExpectCells(const platform::VideoPage& page,
                 std::initializer_list<Cell> cells) {
  for (const Cell& c : cells) {
    EXPECT_EQ(c.ch, page.Char(c.row - 1, c.column - 1))
        << "char at " << c.row << "," << c.column;
    EXPECT_EQ(c.attr, page.Attr(c.row - 1, c.column - 1))
        << "attribute at " << c.row << "," << c.column;
  }
}

std::string TextAt(const platform::VideoPage& page, int row, int column,
                   size_t length) {
  return page.RowText(row - 1).substr(column - 1, length);
}

class SetupProgramTest : public ::testing::Test {
 protected:
  int RunScript(const std::string& input) {
    std::istringstream in(input);
    StreamAnswers answers(in);
    return Run(answers);
  }
  int RunKeys(const std::string& keys) {
    console_.Type(keys);
    ConsoleAnswers answers(console_);
    return Run(answers);
  }
  // The exit code the set-up returns or ends the program with.
  int Run(AnswerSource& answers) {
    try {
      return RunSetup(console_, files_, answers, clock_, progress_, errors_);
    } catch (const ProgramEnd& end) {
      return end.exit_code();
    }
  }
  std::string Path(const std::string& name) const {
    return directory_.Path(name);
  }
  const platform::VideoPage& page() { return console_.Page(); }

  test::ScopedDir directory_{"morvcfg-test"};
  records::GameFiles files_{records::GameDir(directory_.path().string())};
  platform::FakeClock clock_;
  platform::FakeConsole console_{&clock_};
  std::ostringstream progress_, errors_;
};

TEST_F(SetupProgramTest, ConfigurationScreenAndTheFirstQuestion) {
  EXPECT_EQ(kExitFailed, RunKeys("5\r"));
  const platform::VideoPage& p = page();
  ExpectCells(p, {
                     // the frame, 15 on 5
                     {4, 23, 201, 0x5F},
                     {4, 24, 205, 0x5F},
                     {4, 59, 205, 0x5F},
                     {4, 60, 187, 0x5F},
                     {9, 23, 186, 0x5F},
                     {13, 60, 186, 0x5F},
                     {14, 23, 200, 0x5F},
                     {14, 60, 188, 0x5F},
                     // its shadow, 9 on 1
                     {4, 61, 177, 0x19},
                     {14, 61, 177, 0x19},
                     {15, 26, 177, 0x19},
                     {15, 61, 177, 0x19},
                     // the background pattern around them
                     {1, 1, ' ', 0x19},
                     {3, 9, 'K', 0x19},
                     {4, 6, 'T', 0x19},
                     {15, 25, ' ', 0x19},
                     {15, 62, 'r', 0x19},
                     {16, 6, 'T', 0x19},
                     {24, 6, 'T', 0x19},
                     {25, 1, ' ', 0x19},
                     // the typed answer, echoed in the question's colours
                     {13, 24, '5', 0x5C},
                     {13, 25, ' ', 0x5C},
                 });
  struct Line {
    int row;
    const char* text;
    uint8_t attr;
  };
  const Line lines[] = {
      {5, "The Morvane Configuration Program   ", 0x5A},
      {6, "            Version  5.2            ", 0x5A},
      {7, "           HIT * to ABORT!          ", 0x5E},
      {8, "          (1)  PCBOARD.SYS          ", 0x5D},
      {9, "          (2)  DORINFOx.DEF         ", 0x5D},
      {10, "          (3)  DOOR.SYS             ", 0x5D},
      {11, "          (4)  CALLINFO.BBS         ", 0x5D},
      {12, "Which one does your BBS support?    ", 0x5C},
  };
  for (const Line& line : lines) {
    EXPECT_EQ(line.text, TextAt(p, line.row, 24, 36)) << "row " << line.row;
    EXPECT_EQ(line.attr, p.Attr(line.row - 1, 23)) << "row " << line.row;
    EXPECT_EQ(line.attr, p.Attr(line.row - 1, 58)) << "row " << line.row;
  }
  EXPECT_EQ(
      "        Kerrow Presents:         Kerrow Presents:         Kerrow "
      "Presents:      ",
      p.RowText(2));
  EXPECT_EQ("     The Morvane Editor   The Morvane Editor   The Morvane Editor",
            p.RowText(23).substr(0, 65));
  EXPECT_EQ(12, p.cursor_row());
  EXPECT_EQ(24, p.cursor_column());
}

TEST_F(SetupProgramTest, CompletionScreen) {
  platform::VideoPage p;
  platform::ScreenWriter screen(p);
  DrawCompletionScreen(screen);
  ExpectCells(p, {
                     {4, 15, 201, 0x5F},
                     {4, 16, 205, 0x5F},
                     {4, 66, 187, 0x5F},
                     {8, 15, 186, 0x5F},
                     {8, 66, 186, 0x5F},
                     {14, 15, 200, 0x5F},
                     {14, 65, 205, 0x5F},
                     {14, 66, 188, 0x5F},
                     {4, 67, 177, 0x19},
                     {14, 67, 177, 0x19},
                     {15, 14, 'w', 0x19},  // the pattern runs up to the shadow
                     {15, 16, 177, 0x19},
                     {15, 67, 177, 0x19},
                     {5, 16, ' ', 0x5F},
                     {13, 65, ' ', 0x5F},
                 });
  EXPECT_EQ("     Your configuration file is now complete.     ",
            TextAt(p, 7, 16, 50));
  EXPECT_EQ("       You may edit it for future updates         ",
            TextAt(p, 9, 16, 50));
  EXPECT_EQ("           with any ascii text editor.            ",
            TextAt(p, 10, 16, 50));
  EXPECT_EQ("      Press any key to initialize a new game      ",
            TextAt(p, 12, 16, 50));
  EXPECT_EQ(0x5F, p.Attr(6, 15));
  EXPECT_EQ(0xD3, p.Attr(11, 15));  // blinking 3 on 5
  EXPECT_EQ(0xD3, p.Attr(11, 64));
  EXPECT_EQ(0x5F, p.Attr(12, 15));
}

// A typed session from the keyboard, with a key at the pause, makes the
// whole game: every file checked byte for byte.
TEST_F(SetupProgramTest, KeyboardSessionWritesTheConfigurationAndANewGame) {
  const std::string keys =
      "4\r"
      "My BBS\r"
      "jpx\b\bohn\r"  // typing mistakes taken back
      "doe\r"
      "50\r"
      "10\r"
      "bulletin.txt\r"
      "19200\r"
      " ";  // the key that starts the new game
  ASSERT_EQ(kExitOk, RunKeys(keys)) << errors_.str();
  EXPECT_EQ(0u, console_.pending_keys());
  EXPECT_EQ("", errors_.str());

  EXPECT_EQ(
      "CALLINFO.BBS\r\nMy BBS\r\nJOHN\r\nDOE\r\n50\r\n10\r\nbulletin.txt\r\n",
      directory_.Read("morv.cfg"));
  EXPECT_EQ("MORV60.EXE MORV.CFG WILDCAT LOCKED:19200\r\n",
            directory_.Read("morv.bat"));
  EXPECT_EQ("The Morvane is all set to play on its FIRST day active!\r\n",
            directory_.Read("news.dat"));
  // The files of play are there, empty, for the nodes to find.
  for (const char* name : {"morv.lck", "morv.scr", "morv.scq", "morvfood.dat"})
    EXPECT_TRUE(std::filesystem::is_regular_file(Path(name))) << name;
  EXPECT_EQ("", directory_.Read("morv.scr"));
  EXPECT_EQ(std::string(50 * 39, '\0'), directory_.Read("morvfood.dat"));
  // The game's log begins with the game.
  EXPECT_EQ("2026-12-22 12:00:00 morvcfg: a new game made\r\n",
            directory_.Read("morv.log"));

  const std::string players = directory_.Read("player.dat");
  ASSERT_EQ(50u * 571u, players.size());
  std::set<int32_t> cities_drawn;
  for (int n = 0; n < 50; ++n) {
    const std::string record = players.substr(n * 571, 571);
    EXPECT_EQ("x" + std::string(34, ' '), record.substr(0, 35)) << n + 1;
    EXPECT_EQ(std::string(500, '\0'), record.substr(59, 500)) << n + 1;
    PlayerRecord p = DecodePlayer(std::span<const uint8_t, 571>(
        reinterpret_cast<const uint8_t*>(record.data()), 571));
    EXPECT_EQ(50, p.Food);
    EXPECT_EQ(25, p.Fuel);
    EXPECT_EQ(100, p.Troops);
    EXPECT_EQ(100, p.Commandos);
    EXPECT_EQ(2, p.Spies);
    EXPECT_GE(p.CityNumber, 1);
    EXPECT_LE(p.CityNumber, 34);
    cities_drawn.insert(p.CityNumber);
    EXPECT_EQ(0, p.Score);
    EXPECT_EQ(0, p.HqCity);
    EXPECT_EQ(0, p.HqForces);
  }
  EXPECT_GT(cities_drawn.size(), 10u) << "the cities are drawn per slot";

  const std::string cities = directory_.Read("cityinfo.dat");
  ASSERT_EQ(34u * 56u, cities.size());
  for (int c = 0; c < 34; ++c) {
    CityRecord city = DecodeCity(std::span<const uint8_t, 56>(
        reinterpret_cast<const uint8_t*>(cities.data()) + c * 56, 56));
    const int x = city.CommPostX, y = city.CommPostY;
    EXPECT_TRUE(x >= 1 && x <= 10 && y >= 1 && y <= 10) << c + 1;
    EXPECT_FALSE((x == 1 || x == 10) && (y == 1 || y == 10)) << c + 1;
    EXPECT_FALSE(x == 5 && y == 5) << c + 1;
    for (int32_t troops : city.BaseTroops) {
      EXPECT_TRUE(troops >= 100 && troops <= 500 && troops % 100 == 0)
          << c + 1 << ": " << troops;
    }
    EXPECT_EQ((std::array<int32_t, 4>{}), city.BaseHolder);
    EXPECT_EQ(0, city.CommPostHolder);
    EXPECT_EQ(0, city.Owner);
    EXPECT_EQ(0, city.CacheFood);
    EXPECT_EQ(0, city.CacheFuel);
  }

  const platform::VideoPage& p = page();
  EXPECT_EQ("Initializing cities....", TextAt(p, 1, 1, 23));
  EXPECT_EQ(0x0C, p.Attr(0, 0));
  EXPECT_EQ(0x0E, p.Attr(1, 0));
  EXPECT_EQ(0x0B, p.Attr(2, 0));
  EXPECT_EQ("That's it!  The Morvane can now be played.", TextAt(p, 4, 1, 42));
  EXPECT_EQ(0x0D, p.Attr(3, 0));
  EXPECT_EQ(
      "Be sure to read MORVSYS.DOC to enter the correct command line "
      "for your BBS.",
      TextAt(p, 5, 1, 75));
  EXPECT_EQ(0x0A, p.Attr(4, 0));
  EXPECT_EQ(
      "Initializing cities....\nInitializing Players....\n"
      "Writing first newspaper entry....\n"
      "That's it!  The Morvane can now be played.\n"
      "The game's command line on this system: morv60 morv.cfg WILDCAT "
      "LOCKED:19200\n"
      "Be sure to read MORVSYS.DOC to enter the correct command line for "
      "your BBS.\n",
      progress_.str());
}

// A long scoreboard path scrolls inside its 36-column field and is written
// whole; past 255 characters the keys ring the bell.
TEST_F(SetupProgramTest, AnswerRunsOnPastItsFieldUpTo255Characters) {
  std::string path = "bbs/doors/morvane/";
  while (path.size() < 250) path += "scores/";
  path = path.substr(0, 250) + ".txt1";  // 255 characters
  ASSERT_EQ(255u, path.size());
  std::filesystem::create_directories(Path(path.substr(0, path.rfind('/'))));
  ASSERT_EQ(kExitOk, RunKeys("1\rB\rJ\rD\r50\r10\r" + path + "xyz\r0\r "))
      << errors_.str();
  EXPECT_EQ(3, console_.bells());
  const auto lines = platform::ReadTextLines(Path("morv.cfg"));
  ASSERT_TRUE(lines && lines->size() == 7u);
  EXPECT_EQ(path, (*lines)[6]);
}

TEST_F(SetupProgramTest, LongAnswerShowsItsEndInsideTheField) {
  // Ends at the first name's "*", the scoreboard never asked.
  const std::string name = std::string(30, 'a') + "bcdefghijk";  // 40
  EXPECT_EQ(kExitFailed, RunKeys("1\r" + name + "\r*\r"));
  EXPECT_EQ(name.substr(5), TextAt(page(), 9, 24, 35));
  ExpectCells(page(), {{9, 59, ' ', 0x5C},    // the cursor's column
                       {9, 60, 186, 0x5F}});  // the frame is untouched
  EXPECT_EQ(0, console_.bells());

  // Backspace brings the start back into the field.
  EXPECT_EQ(kExitFailed, RunKeys("1\r" + name + "\b\b\b\b\b\b\r*\r"));
  EXPECT_EQ(name.substr(0, 34) + "  ", TextAt(page(), 9, 24, 36));
}

TEST_F(SetupProgramTest, BbsTypeSetsTheDropFileAndTheBatchLine) {
  struct Case {
    const char* choice;
    const char* locked;
    const char* want_drop_file;
    const char* want_batch;
  };
  const Case cases[] = {
      {"1", "0", "PCBOARD.SYS", "MORV60.EXE MORV.CFG \r\n"},
      {"1", "abc", "PCBOARD.SYS", "MORV60.EXE MORV.CFG \r\n"},
      {"1", "2400", "PCBOARD.SYS", "MORV60.EXE MORV.CFG  LOCKED:2400\r\n"},
      {"2", "0", "DORINFO1.DEF", "MORV60.EXE MORV.CFG RBBS\r\n"},
      {"3", "19200", "DOOR.SYS",
       "MORV60.EXE MORV.CFG DOORSYS LOCKED:19200\r\n"},
      {"4", "19200 baud", "CALLINFO.BBS",
       "MORV60.EXE MORV.CFG WILDCAT LOCKED:19200 baud\r\n"},
  };
  for (const Case& c : cases) {
    const std::string script = std::string(c.choice) +
                               "\nBoard\nJane\nRoe\n50\n10\nscores.txt\n" +
                               c.locked + "\n";
    ASSERT_EQ(kExitOk, RunScript(script)) << c.choice << " " << c.locked;
    EXPECT_EQ(std::string(c.want_drop_file) +
                  "\r\nBoard\r\nJANE\r\nROE\r\n50\r\n10\r\nscores.txt\r\n",
              directory_.Read("morv.cfg"));
    EXPECT_EQ(c.want_batch, directory_.Read("morv.bat"));
  }
}

TEST_F(SetupProgramTest, StartingFoodIsLineFiveRoundedHalfToEven) {
  struct Case {
    const char* typed;
    int32_t want;
  };
  const Case cases[] = {{"50", 50}, {"2.5", 2}, {"3.5", 4}, {"7 points", 7}};
  for (const Case& c : cases) {
    ASSERT_EQ(kExitOk, RunScript(std::string("1\nB\nJ\nD\n") + c.typed +
                                 "\n10\ns.txt\n0\n"));
    const std::string players = directory_.Read("player.dat");
    ASSERT_EQ(50u * 571u, players.size());
    for (int n : {0, 49}) {
      PlayerRecord p = DecodePlayer(std::span<const uint8_t, 571>(
          reinterpret_cast<const uint8_t*>(players.data()) + n * 571, 571));
      EXPECT_EQ(c.want, p.Food) << c.typed;
    }
  }
}

TEST_F(SetupProgramTest, FoodBelowOneAsksBothFoodQuestionsAgain) {
  const std::string script =
      "1\nB\nJ\nD\n"
      "0\n10\n"    // no starting food
      "abc\n5\n"   // not a number
      "50\n0.5\n"  // too little per day
      "50\n10\n"
      "s.txt\n0\n";
  ASSERT_EQ(kExitOk, RunScript(script));
  EXPECT_EQ("PCBOARD.SYS\r\nB\r\nJ\r\nD\r\n50\r\n10\r\ns.txt\r\n",
            directory_.Read("morv.cfg"));
}

TEST_F(SetupProgramTest, EmptyAnswerAsksAgainFromTheScoreboard) {
  ASSERT_EQ(kExitOk, RunScript("2\nB\nJ\nD\n50\n10\n\n0\nscores.txt\n19200\n"));
  EXPECT_EQ("DORINFO1.DEF\r\nB\r\nJ\r\nD\r\n50\r\n10\r\nscores.txt\r\n",
            directory_.Read("morv.cfg"));
  EXPECT_EQ("MORV60.EXE MORV.CFG RBBS LOCKED:19200\r\n",
            directory_.Read("morv.bat"));
}

TEST_F(SetupProgramTest, EmptyBbsNameKeepsReturningToTheScoreboardQuestion) {
  EXPECT_EQ(kExitFailed,
            RunScript("1\n\nJ\nD\n50\n10\ns1.txt\n0\ns2.txt\n0\n*\n"));
  // The "*" was typed under the scoreboard question.
  EXPECT_EQ("What is the complete path and file- ", TextAt(page(), 9, 24, 36));
  EXPECT_EQ("*", TextAt(page(), 11, 24, 1));
  EXPECT_FALSE(std::filesystem::exists(Path("morv.cfg")));
}

// A scoreboard the game could not write is asked for again at once, before
// the locked speed; only the answer that passes is kept.
TEST_F(SetupProgramTest, ScoreboardInAFolderThatIsNotThereIsAskedAgain) {
  std::filesystem::create_directory(Path("text"));
  ASSERT_EQ(kExitOk, RunScript("1\nB\nJ\nD\n50\n10\n"
                               "news/s.txt\ntext\nTEXT/s.txt\n0\n"));
  EXPECT_EQ("PCBOARD.SYS\r\nB\r\nJ\r\nD\r\n50\r\n10\r\nTEXT/s.txt\r\n",
            directory_.Read("morv.cfg"));
}

// The old game's scores go only when the sysop says so, and only once the
// new game is made; an empty score file holds none to ask about.
TEST_F(SetupProgramTest, OldScoreFileIsRemovedAfterAsking) {
  struct Case {
    const char* name;
    const char* answers;  // after the locked speed
    int want_exit;
    bool want_removed;
  };
  const Case cases[] = {
      {"yes", "Y\n", kExitOk, true},
      {"no", "n\n", kExitOk, false},
      {"asked until Y or N", "\nmaybe\nyes\n", kExitOk, true},
      {"star ends", "*\n", kExitFailed, false},
      {"input ends", "", kExitFailed, false},
  };
  for (const Case& c : cases) {
    directory_.Write("morv.scr", "old scores");
    std::filesystem::remove(Path("player.dat"));
    progress_.str("");
    EXPECT_EQ(
        c.want_exit,
        RunScript(std::string("1\nB\nJ\nD\n50\n10\ns.txt\n0\n") + c.answers))
        << c.name << ": " << errors_.str();
    // A new game is left an empty score file in place of the old one's.
    EXPECT_EQ(c.want_removed ? "" : "old scores", directory_.Read("morv.scr"))
        << c.name;
    EXPECT_EQ(c.want_exit == kExitOk,
              std::filesystem::exists(Path("player.dat")))
        << c.name;
    EXPECT_EQ(c.want_removed,
              progress_.str().find("Removing the old game's scores....") !=
                  std::string::npos)
        << c.name;
  }
  directory_.Write("morv.scr", "");
  progress_.str("");
  EXPECT_EQ(kExitOk, RunScript("1\nB\nJ\nD\n50\n10\ns.txt\n0\n"))
      << "no question: " << errors_.str();
  EXPECT_EQ(std::string::npos, progress_.str().find("Removing"));
}

TEST_F(SetupProgramTest, StarAsBbsNameIsAName) {
  ASSERT_EQ(kExitOk, RunScript("3\n*\nJ\nD\n50\n10\ns.txt\n0\n"));
  EXPECT_EQ("DOOR.SYS\r\n*\r\nJ\r\nD\r\n50\r\n10\r\ns.txt\r\n",
            directory_.Read("morv.cfg"));
}

// Every way of ending early leaves the old game and configuration alone.
TEST_F(SetupProgramTest, EndingEarlyTouchesNoFile) {
  struct Case {
    const char* name;
    const char* script;
    const char* want_error;
  };
  const Case cases[] = {
      {"type 5", "5\n", "BBS type"},
      {"type 0", "0\n", "BBS type"},
      {"type not a number", "abc\n", "BBS type"},
      {"type empty", "\n", "BBS type"},
      {"* at first name", "1\nB\n*\n", "aborted"},
      {"* at last name", "1\nB\nJ\n*\n", "aborted"},
      {"* at starting food", "1\nB\nJ\nD\n*\n", "aborted"},
      {"* at food per day", "1\nB\nJ\nD\n50\n*\n", "aborted"},
      {"* at food asked again", "1\nB\nJ\nD\n0\n0\n*\n", "aborted"},
      {"* at scoreboard", "1\nB\nJ\nD\n50\n10\n*\n", "aborted"},
      {"* at locked speed", "1\nB\nJ\nD\n50\n10\ns.txt\n*\n", "aborted"},
      {"input ends", "1\nB\nJ\nD\n50\n", "input ended"},
      {"no input at all", "", "input ended"},
  };
  const std::string old_files[] = {"morv.cfg", "morv.bat", "cityinfo.dat",
                                   "player.dat", "news.dat"};
  for (const std::string& name : old_files)
    directory_.Write(name, "old " + name);
  for (const Case& c : cases) {
    errors_.str("");
    EXPECT_EQ(kExitFailed, RunScript(c.script)) << c.name;
    EXPECT_NE(std::string::npos, errors_.str().find(c.want_error))
        << c.name << ": " << errors_.str();
    for (const std::string& name : old_files)
      EXPECT_EQ("old " + name, directory_.Read(name)) << c.name;
    size_t entries = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(directory_.path()))
      entries += entry.is_regular_file();
    EXPECT_EQ(5u, entries) << c.name << ": no new file";
  }
}

TEST_F(SetupProgramTest, AbortAtTheKeyboardShowsNoMessage) {
  EXPECT_EQ(kExitFailed, RunKeys("1\rB\r*\r"));
  EXPECT_EQ("", errors_.str());
  EXPECT_EQ("", progress_.str());
}

TEST_F(SetupProgramTest, KeyboardInputThatEndsWritesNoGameFile) {
  console_.Type("1\rB\r\x03");  // Ctrl-C at the first name
  ConsoleAnswers interrupted(console_);
  EXPECT_EQ(kExitFailed, Run(interrupted));
  EXPECT_NE(std::string::npos, errors_.str().find("input ended"));
  EXPECT_FALSE(std::filesystem::exists(Path("morv.cfg")));

  // The terminal goes away while the closing screen waits for its key.
  errors_.str("");
  console_.Type("1\rB\rJ\rD\r50\r10\rs.txt\r0\r");
  ConsoleAnswers hung_up(console_,
                         [this] { return console_.pending_keys() == 0; });
  EXPECT_EQ(kExitFailed, Run(hung_up));
  EXPECT_NE(std::string::npos, errors_.str().find("no game files"));
  EXPECT_TRUE(std::filesystem::exists(Path("morv.cfg")));
  for (const std::string& name : kGameFiles)
    EXPECT_FALSE(std::filesystem::exists(Path(name))) << name;
}

TEST_F(SetupProgramTest, AFileThatCannotBeWrittenIsReported) {
  std::filesystem::create_directory(Path("player.dat"));
  EXPECT_EQ(kExitFailed, RunScript("1\nB\nJ\nD\n50\n10\ns.txt\n0\n"));
  EXPECT_NE(std::string::npos, errors_.str().find("player.dat"))
      << errors_.str();
  EXPECT_TRUE(std::filesystem::is_directory(Path("player.dat")));
  EXPECT_EQ(34u * 56u, std::filesystem::file_size(Path("cityinfo.dat")));
  EXPECT_FALSE(std::filesystem::exists(Path("news.dat")));
  EXPECT_EQ(std::string::npos, progress_.str().find("That's it!"));
}

}  // namespace
}  // namespace morv::setup
