// The setup program as the sysop meets it: its screens on an 80x25 terminal,
// the answers typed, and the files of the new game it leaves behind.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/game_dir.h"
#include "tests/e2e/pty_terminal.h"

namespace morv::e2e {
namespace {

// RowText gives a row without its trailing blanks, so the string ends at the third copy. The eight
// leading blanks put the first copy at column 9, which the colour checks rely on.
constexpr char kKerrowLine[] =
    "        Kerrow Presents:         Kerrow Presents:         Kerrow "
    "Presents:";
// Five leading blanks put the first copy at column 6; it is 18 cells wide.
constexpr char kEditorLine[] =
    "     The Morvane Editor   The Morvane Editor   The Morvane Editor";
constexpr char kThatsIt[] = "That's it!  The Morvane can now be played.";

// Builds runs of box-drawing characters. In UTF-8 these take several bytes, so std::string(count,
// char) cannot repeat them. Zero or a negative count gives an empty string.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Expects `length` cells from (row, col) to read `fg` on `bg`.
void ExpectColours(const PtyTerminal& term, int row, int col, int length,
                   int fg, int bg) {
  // Rows and columns count from 1 here, as on the terminal, and the stretch ends at col + length -
  // 1: 16 cells from column 9 are columns 9 to 24.
  for (int c = col; c < col + length; ++c) {
    Cell cell = term.CellAt(row, c);
    if (cell.fg != fg || cell.bg != bg) {
      ADD_FAILURE() << "row " << row << ", column " << c << " is " << cell.fg
                    << " on " << cell.bg << ", wanted " << fg << " on " << bg;
      // Stops at the first wrong cell, so a frame edge in the wrong colour gives one failure and
      // not one per cell. ADD_FAILURE is not fatal, so the calling test goes on.
      return;
    }
  }
}

// The screen and place where `text` was shown: on the program's full screen
// as it left it, else on the terminal now; null when nowhere.
const Screen* FindShown(const PtyTerminal& term, const Screen& live,
                        const std::string& text, std::pair<int, int>* at) {
  // The program's full screen is gone from the terminal once it has been left, so the saved
  // screens are looked through first, in the order the terminal gives them.
  for (const Screen& screen : term.ScreensBeforeRestore()) {
    *at = screen.Find(text);
    // Since rows count from 1, row 0 in the result of Find means that the text is not on that
    // screen.
    if (at->first != 0) return &screen;
  }
  *at = live.Find(text);
  // The result may point at the caller's own `live`, so that snapshot must outlive the use of the
  // pointer. On null, `at` is left with row 0.
  return at->first != 0 ? &live : nullptr;
}

// Starts the setup program in a game directory of its own for each test, so a test body begins
// with the program already running. Tests type answers through term_ and then judge the outcome
// from the screen, the exit status and the files in dir_. The parameterized fixtures below inherit
// this, so each of their cases gets a fresh program and directory too.
class MorvcfgTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    // Taken before the program starts, so whatever it writes later shows up as a difference from
    // this snapshot.
    before_ = dir_.Files();
    // The size is given as rows, then columns. The positions checked in the tests hold for a
    // screen of 25 rows by 80 columns.
    ASSERT_TRUE(term_.Start(MORVCFG_PATH, {}, dir_.path(), 25, 80));
  }

  // Types the answers, presses a key at the last frame and waits for the
  // program to end.
  void Finish(const SetupAnswers& answers) {
    // TypeSetupSteps explains in `why` which step went wrong; the text is printed when the
    // assertion fails.
    std::string why;
    ASSERT_TRUE(TypeSetupSteps(term_, SetupSteps(answers), &why)) << why;
    // The key may go out only when the last frame asks for it; sent earlier, it could be taken as
    // part of an answer.
    ASSERT_TRUE(term_.WaitForTextAt(12, 16, kPressAnyKeyLine)) << term_.Dump();
    term_.Send(" ");
    // WaitForShown is used in place of a fixed position, because the line may stand on the full
    // screen that the program has already left.
    EXPECT_TRUE(term_.WaitForShown(kThatsIt)) << term_.Dump();
    ASSERT_EQ(0, term_.WaitForExit()) << term_.Dump();
  }

  GameDir dir_;
  // Declared after dir_, so it is destroyed first, while the directory object still exists.
  PtyTerminal term_;
  // File names mapped to their bytes, as they were before the program ran.
  std::map<std::string, std::string> before_;
};

// Waits for the question at row 12 and then reads the cells without further waiting. The first
// question needs no answer for these checks, so nothing is typed.
TEST_F(MorvcfgTest, FirstScreen) {
  ASSERT_TRUE(
      term_.WaitForTextAt(12, 24, "Which one does your BBS support?    "))
      << term_.Dump();
  // The dump is made once, here, and is added to every failure reported in the rest of the test.
  SCOPED_TRACE(term_.Dump());

  // The background pattern, where the frame does not cover it.
  EXPECT_EQ("", term_.RowText(1));
  // The row reads as empty although it is painted: its blanks are dropped from the text, so the
  // background colour has to be checked on a cell.
  EXPECT_EQ(1, term_.CellAt(1, 1).bg);
  // Rows 3, 16, 17 and 24 lie outside the frame (rows 4 to 14) and its shadow (row 15), so the
  // pattern can be read there over the full width.
  EXPECT_EQ(kKerrowLine, term_.RowText(3));
  EXPECT_EQ(kEditorLine, term_.RowText(16));
  EXPECT_EQ(kKerrowLine, term_.RowText(17));
  EXPECT_EQ(kEditorLine, term_.RowText(24));
  ExpectColours(term_, 3, 9, 16, 9, 1);
  ExpectColours(term_, 16, 6, 18, 9, 1);

  // The frame and its shadow.
  EXPECT_EQ("╔" + Repeat("═", 36) + "╗", term_.TextAt(4, 23, 38));
  // The frame is 38 cells wide from column 23, which puts its right edge at column 60 and leaves
  // columns 24 to 59, 36 cells, for the texts.
  EXPECT_EQ("╚", term_.CellAt(14, 23).text);
  EXPECT_EQ("╝", term_.CellAt(14, 60).text);
  for (int row = 5; row <= 13; ++row) {
    EXPECT_EQ("║", term_.CellAt(row, 23).text) << "row " << row;
    EXPECT_EQ("║", term_.CellAt(row, 60).text) << "row " << row;
  }
  ExpectColours(term_, 4, 23, 38, 15, 5);
  ExpectColours(term_, 14, 23, 38, 15, 5);
  // The side shadow is one column wide, just right of the frame, and runs from the top edge to the
  // bottom edge.
  for (int row = 4; row <= 14; ++row) {
    EXPECT_EQ("▒", term_.CellAt(row, 61).text) << "shadow row " << row;
    ExpectColours(term_, row, 61, 1, 9, 1);
  }
  // The bottom shadow starts three columns in from the frame's left edge and ends under the side
  // shadow: columns 26 to 61, 36 cells.
  for (int col = 26; col <= 61; ++col) {
    EXPECT_EQ("▒", term_.CellAt(15, col).text) << "shadow column " << col;
  }
  // The cells next to both ends prove that the shadow is no longer than that.
  EXPECT_NE("▒", term_.CellAt(15, 25).text);
  EXPECT_NE("▒", term_.CellAt(15, 62).text);
  ExpectColours(term_, 15, 26, 36, 9, 1);

  // The texts inside.
  EXPECT_EQ("The Morvane Configuration Program   ", term_.TextAt(5, 24, 36));
  ExpectColours(term_, 5, 24, 36, 10, 5);
  EXPECT_EQ("            Version  5.2            ", term_.TextAt(6, 24, 36));
  ExpectColours(term_, 6, 24, 36, 10, 5);
  EXPECT_EQ("           HIT * to ABORT!          ", term_.TextAt(7, 24, 36));
  ExpectColours(term_, 7, 24, 36, 14, 5);
  // Entry i stands at row 8 + i, so the four choices fill rows 8 to 11, directly above the
  // question at row 12. TextAt keeps blanks, so each entry is padded to the 36 cells inside the
  // frame.
  const char* kTypes[] = {"          (1)  PCBOARD.SYS          ",
                          "          (2)  DORINFOx.DEF         ",
                          "          (3)  DOOR.SYS             ",
                          "          (4)  CALLINFO.BBS         "};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(kTypes[i], term_.TextAt(8 + i, 24, 36));
    ExpectColours(term_, 8 + i, 24, 36, 13, 5);
  }
  ExpectColours(term_, 12, 24, 36, 12, 5);
}

// Goes through the same steps as Finish, but by hand, because the screen and the files must be
// looked at between the last answer and the key press.
TEST_F(MorvcfgTest, CompletionFrameAndNewGameFiles) {
  SetupAnswers answers;
  std::vector<SetupStep> steps = SetupSteps(answers);
  std::string why;
  ASSERT_TRUE(TypeSetupSteps(term_, steps, &why)) << why;
  ASSERT_TRUE(term_.WaitForTextAt(12, 16, kPressAnyKeyLine)) << term_.Dump();

  // This frame is wider than the first: 52 cells from column 15 to column 66, with 50 for text.
  // Its side shadow is therefore at column 67.
  EXPECT_EQ("╔" + Repeat("═", 50) + "╗", term_.TextAt(4, 15, 52));
  EXPECT_EQ("╚", term_.CellAt(14, 15).text);
  EXPECT_EQ("╝", term_.CellAt(14, 66).text);
  ExpectColours(term_, 4, 15, 52, 15, 5);
  for (int row = 4; row <= 14; ++row) {
    EXPECT_EQ("▒", term_.CellAt(row, 67).text) << "shadow row " << row;
  }
  // Here the bottom shadow begins one column in from the frame's left edge, not three: columns 16
  // to 67, 52 cells.
  for (int col = 16; col <= 67; ++col) {
    EXPECT_EQ("▒", term_.CellAt(15, col).text) << "shadow column " << col;
  }
  ExpectColours(term_, 15, 16, 52, 9, 1);
  EXPECT_EQ("     Your configuration file is now complete.     ",
            term_.TextAt(7, 16, 50));
  EXPECT_EQ("       You may edit it for future updates         ",
            term_.TextAt(9, 16, 50));
  EXPECT_EQ("           with any ascii text editor.            ",
            term_.TextAt(10, 16, 50));
  // ExpectColours in this file does not look at blinking, so the 50 cells of the line are checked
  // one by one.
  for (int col = 16; col < 66; ++col) {
    Cell cell = term_.CellAt(12, col);
    EXPECT_EQ(3, cell.fg) << "column " << col;
    EXPECT_EQ(5, cell.bg) << "column " << col;
    EXPECT_TRUE(cell.blink) << "column " << col;
  }
  // A cell of the first message, to show that blinking is confined to the request for a key and
  // not left on for the whole frame.
  EXPECT_FALSE(term_.CellAt(7, 20).blink);
  // The configuration is written before the key is asked for.
  EXPECT_TRUE(dir_.Has("morv.cfg"));
  // The other half of that order: the player file must not exist until the key has been pressed.
  EXPECT_FALSE(dir_.Has("player.dat"));

  // An ordinary letter, to show that the key need not be a blank or Enter; other tests use those.
  term_.Send("x");
  ASSERT_TRUE(term_.WaitForShown(kThatsIt)) << term_.Dump();
  EXPECT_TRUE(term_.WaitForShown(
      "Be sure to read MORVSYS.DOC to enter the correct command line for "
      "your BBS."))
      << term_.Dump();
  ASSERT_EQ(0, term_.WaitForExit()) << term_.Dump();
  // The program has to give the normal screen back before it ends.
  EXPECT_FALSE(term_.AltScreen());
  Screen live = term_.Snapshot();
  std::pair<int, int> at;
  // The wait above has already demanded that the line was shown; this finds which screen holds it,
  // so that its colours can be read from its first cell.
  if (const Screen* screen = FindShown(term_, live, kThatsIt, &at)) {
    EXPECT_EQ(13, screen->At(at.first, at.second).fg) << screen->Dump();
    EXPECT_EQ(0, screen->At(at.first, at.second).bg);
  }

  EXPECT_EQ(
      "PCBOARD.SYS\r\nTest BBS\r\nSAM\r\nSYSOP\r\n50\r\n10\r\nbulletin.txt\r\n",
      dir_.Read("morv.cfg"));
  std::string bat = dir_.Read("morv.bat");
  // With this BBS type and no locked speed nothing follows the configuration's name, so the line
  // ends in a blank. A closing line end may be there or not.
  EXPECT_TRUE(bat == "MORV60.EXE MORV.CFG " ||
              bat == "MORV60.EXE MORV.CFG \r\n")
      << "morv.bat holds \"" << bat << "\"";
  EXPECT_EQ("The Morvane is all set to play on its FIRST day active!\r\n",
            dir_.Read("news.dat"));

  std::string cities = dir_.Read("cityinfo.dat");
  // Written as plain numbers, 1904 bytes in all, so the check does not move with the record
  // constants that the loop below uses.
  ASSERT_EQ(34u * 56u, cities.size());
  for (int c = 0; c < kCities; ++c) {
    size_t r = static_cast<size_t>(c) * kCityRecordSize;
    SCOPED_TRACE("city record " + std::to_string(c + 1));
    // Four-byte numbers that must be zero in a new game. Zero is the number of the Invaders, so no
    // player holds anything yet.
    for (size_t holder : {0, 4, 8, 12, 24, 28}) {
      EXPECT_EQ(0, Int32At(cities, r + holder)) << "offset " << holder;
    }
    int x = Int32At(cities, r + city::kCommPostX);
    int y = Int32At(cities, r + city::kCommPostY);
    // The post stands on a 10 by 10 map, numbered from 1.
    EXPECT_TRUE(x >= 1 && x <= 10 && y >= 1 && y <= 10) << x << "," << y;
    EXPECT_FALSE(x == 5 && y == 5);
    // Only the four corners are ruled out, not the edges: (1,7) passes and (1,10) does not.
    EXPECT_FALSE((x == 1 || x == 10) && (y == 1 || y == 10)) << x << "," << y;
    for (int base = 0; base < 4; ++base) {
      int troops = Int32At(cities, r + city::kBaseTroops1 + 4 * base);
      // Leaves five possible values, 100 to 500 in hundreds. The lower bound is needed because 0
      // also divides by 100.
      EXPECT_TRUE(troops % 100 == 0 && troops >= 100 && troops <= 500)
          << "base " << base + 1 << " troops " << troops;
    }
    EXPECT_EQ(0, Int32At(cities, r + city::kCacheFood));
    EXPECT_EQ(0, Int32At(cities, r + city::kCacheFuel));
  }

  std::string players = dir_.Read("player.dat");
  // Plain numbers again: 28550 bytes, one record for each of the 50 slots.
  ASSERT_EQ(50u * 571u, players.size());
  std::set<int> drawn_cities;
  for (int p = 0; p < kPlayerRecords; ++p) {
    // Record number p + 1 starts at p times the record size, so player 3 starts at byte 1142. The
    // offsets used below count from the start of that record.
    std::string rec = players.substr(p * kPlayerRecordSize, kPlayerRecordSize);
    SCOPED_TRACE("player record " + std::to_string(p + 1));
    // The name "x", padded with blanks to 35 characters, marks a slot that no player has taken.
    EXPECT_EQ("x" + std::string(34, ' '), rec.substr(0, 35));
    EXPECT_EQ(50, Int32At(rec, player::kFood));
    EXPECT_EQ(25, Int32At(rec, player::kFuel));
    EXPECT_EQ(100, Int32At(rec, player::kTroops));
    EXPECT_EQ(100, Int32At(rec, player::kCommandos));
    EXPECT_EQ(2, Int32At(rec, player::kSpies));
    int home = Int32At(rec, player::kCityNumber);
    EXPECT_TRUE(home >= 1 && home <= 34) << home;
    drawn_cities.insert(home);
    // An unused map is 500 zero bytes, not blanks.
    EXPECT_EQ(std::string(500, '\0'), rec.substr(player::kSearchMap, 500));
    EXPECT_EQ(0, Int32At(rec, player::kScore));
    EXPECT_EQ(0, Int32At(rec, player::kHqCity));
    EXPECT_EQ(0, Int32At(rec, player::kHqForces));
  }
  // Drawn per slot, so fifty slots do not all land in one city.
  EXPECT_GT(drawn_cities.size(), 1u);
}

// Each case: the BBS type chosen, a board name and a locked speed, and the
// configuration line 1, line 2 and batch line they must give.
struct ConfigCase {
  const char* name;
  const char* bbs_type;
  // Also the expected second line of the configuration, since the name must be stored just as it
  // was typed.
  const char* board_name;
  // Kept as text because one case types a word where a number is wanted.
  const char* locked_speed;
  const char* line1;
  const char* batch;
};

// Names the case in test listings.
void PrintTo(const ConfigCase& c, std::ostream* out) { *out << c.name; }

// Adds the case to the fixture; SetUp is inherited, so the program is already running when the
// test body starts.
class MorvcfgConfigTest : public MorvcfgTest,
                          public testing::WithParamInterface<ConfigCase> {};

TEST_P(MorvcfgConfigTest, WritesConfigurationAndBatchLine) {
  const ConfigCase& c = GetParam();
  SetupAnswers answers;
  answers.bbs_type = c.bbs_type;
  answers.board_name = c.board_name;
  // Typed in small letters, so that the capitals expected in the file must come from the program.
  // The apostrophe in the last name has to survive.
  answers.first_name = "sam";
  answers.last_name = "o'sysop";
  answers.locked_speed = c.locked_speed;
  Finish(answers);
  std::vector<std::string> lines = CrLfLines(dir_.Read("morv.cfg"));
  // Fatal, because the lines are indexed right after it.
  ASSERT_EQ(7u, lines.size()) << dir_.Read("morv.cfg");
  EXPECT_EQ(c.line1, lines[0]);
  EXPECT_EQ(c.board_name, lines[1]);
  EXPECT_EQ("SAM", lines[2]);
  EXPECT_EQ("O'SYSOP", lines[3]);
  std::vector<std::string> bat = CrLfLines(dir_.Read("morv.bat"));
  ASSERT_EQ(1u, bat.size()) << dir_.Read("morv.bat");
  EXPECT_EQ(c.batch, bat[0]);
  EXPECT_TRUE(dir_.Has("player.dat"));
}

// The types add nothing, RBBS, DOORSYS and WILDCAT to the batch line in turn. A locked speed is
// added only for a real speed: 19200 gives LOCKED:19200, while "0" and "fast" leave it out. The
// last case shows that "*" as the board's name is an ordinary answer and does not end the program.
INSTANTIATE_TEST_SUITE_P(
    Types, MorvcfgConfigTest,
    testing::Values(ConfigCase{"PcboardUnlocked", "1", "Test BBS", "0",
                               "PCBOARD.SYS", "MORV60.EXE MORV.CFG "},
                    ConfigCase{"DorinfoSpeedNotANumber", "2", "Test BBS",
                               "fast", "DORINFO1.DEF",
                               "MORV60.EXE MORV.CFG RBBS"},
                    ConfigCase{"DoorSysLocked", "3", "Test BBS", "19200",
                               "DOOR.SYS",
                               "MORV60.EXE MORV.CFG DOORSYS LOCKED:19200"},
                    ConfigCase{"CallinfoStarAsBoardName", "4", "*", "0",
                               "CALLINFO.BBS", "MORV60.EXE MORV.CFG WILDCAT"}),
    [](const testing::TestParamInfo<ConfigCase>& info) {
      // The name becomes part of the test's name, where GoogleTest wants letters and digits and no
      // two cases alike.
      return std::string(info.param.name);
    });

// Walks through both ways to be refused and then finishes the setup with good numbers, to prove
// that the refused ones leave no trace in the files.
TEST_F(MorvcfgTest, FoodBelowOneAsksBothFoodQuestionsAgain) {
  SetupAnswers answers;
  std::vector<SetupStep> steps = SetupSteps(answers);
  std::string why;
  // The first four steps end just before the starting food, which is step 4 counted from zero.
  ASSERT_TRUE(TypeSetupSteps(term_, {steps.begin(), steps.begin() + 4}, &why))
      << why;
  // True once the food question is back and the rows below it are blank. Without the blank rows
  // the wait could end while an earlier answer is still on the screen, and the next answer would
  // be typed too soon.
  auto asked_afresh = [&] {
    return term_.TextAt(9, 24, 36) == "How many points of food do you want " &&
           term_.TextAt(11, 24, 36) == std::string(36, ' ') &&
           term_.TextAt(13, 24, 36) == std::string(36, ' ');
  };
  // First the starting food is wrong, then the food per day. A food of 0 is not refused on the
  // spot: the second question is still asked, and then both come again.
  for (auto [food, per_day] : {std::pair{"0", "10"}, std::pair{"7", "abc"}}) {
    ASSERT_TRUE(term_.WaitFor(asked_afresh)) << term_.Dump();
    term_.Send(std::string(food) + "\r");
    ASSERT_TRUE(term_.WaitForTextAt(12, 24, "How many points of food per day?"))
        << term_.Dump();
    term_.Send(std::string(per_day) + "\r");
  }
  ASSERT_TRUE(term_.WaitFor(asked_afresh)) << term_.Dump();
  answers.food = "7";
  answers.food_per_day = "3";
  // The steps are built anew with the good numbers and taken up from the food question; the four
  // answers before it stand.
  steps = SetupSteps(answers);
  ASSERT_TRUE(TypeSetupSteps(term_, {steps.begin() + 4, steps.end()}, &why))
      << why;
  ASSERT_TRUE(term_.WaitForTextAt(12, 16, kPressAnyKeyLine)) << term_.Dump();
  term_.Send("\r");
  ASSERT_EQ(0, term_.WaitForExit()) << term_.Dump();

  std::vector<std::string> lines = CrLfLines(dir_.Read("morv.cfg"));
  ASSERT_EQ(7u, lines.size());
  EXPECT_EQ("7", lines[4]);
  EXPECT_EQ("3", lines[5]);
  // The first and the last slot, to show that the food typed, and not the usual 50, reached the
  // whole player file.
  EXPECT_EQ(7, Int32At(dir_.PlayerRecord(1), player::kFood));
  EXPECT_EQ(7, Int32At(dir_.PlayerRecord(50), player::kFood));
}

// Each case: how many questions are answered normally before the last
// answer given, which ends the program.
struct AbortCase {
  const char* name;
  // Counted from zero, this is also the index of the question that gets the last answer: 4 is the
  // starting food, 7 the locked speed.
  size_t answered;
  const char* last_answer;
};

// Names the case in test listings.
void PrintTo(const AbortCase& c, std::ostream* out) { *out << c.name; }

class MorvcfgAbortTest : public MorvcfgTest,
                         public testing::WithParamInterface<AbortCase> {};

// Checks that an early end leaves the directory with the same file names and gives the terminal
// back.
TEST_P(MorvcfgAbortTest, EndsWithoutWritingAnything) {
  const AbortCase& c = GetParam();
  std::vector<SetupStep> steps = SetupSteps(SetupAnswers());
  // Keeps the question to be answered last and drops those after it: with answered = 4 five steps
  // remain, and the fifth gets the case's answer in place of the default.
  steps.resize(c.answered + 1);
  steps.back().answer = c.last_answer;
  std::string why;
  ASSERT_TRUE(TypeSetupSteps(term_, steps, &why)) << why;
  // The exit status is left open here; the program just has to end.
  EXPECT_NE(-1, term_.WaitForExit()) << term_.Dump();
  EXPECT_FALSE(term_.AltScreen());
  std::map<std::string, std::string> after = dir_.Files();
  for (const auto& [name, bytes] : after) {
    EXPECT_EQ(1u, before_.count(name)) << name << " was written";
  }
  // No new name and the same number of files: together these mean that no file was added or
  // removed.
  EXPECT_EQ(before_.size(), after.size());
}

// A BBS type outside the list ends the program just as "*" does. The other cases give "*" at
// questions along the way, up to the locked speed.
INSTANTIATE_TEST_SUITE_P(
    Answers, MorvcfgAbortTest,
    testing::Values(AbortCase{"BbsTypeOutOfRange", 0, "5"},
                    AbortCase{"StarForBbsType", 0, "*"},
                    AbortCase{"StarForFirstName", 2, "*"},
                    AbortCase{"StarForStartingFood", 4, "*"},
                    AbortCase{"StarForLockedSpeed", 7, "*"}),
    [](const testing::TestParamInfo<AbortCase>& info) {
      return std::string(info.param.name);
    });

// Each case: answers changed from the defaults, how many of the questions
// are typed with them (and what follows), the reason that must stand in
// the box's yellow, and the question that must then be asked again.
struct ReasonCase {
  const char* name;
  // A plain function pointer; the cases use lambdas without captures, which convert to it.
  void (*change)(SetupAnswers&);
  // How many of the usual steps are kept, from the first on. It must reach the answer after which
  // the program refuses, which can come later than the wrong answer itself.
  size_t typed;
  bool old_scores;  // the old game's morv.scr stands in the directory
  // Steps typed after the usual ones, for a question that SetupSteps does not include.
  std::vector<SetupStep> then;
  std::vector<std::pair<int, std::string>> reasons;  // row, text at col 24
  int asked_row;
  const char* asked;
  int answer_row;  // blank again, waiting for the new answer
};

// Names the case in test listings.
void PrintTo(const ReasonCase& c, std::ostream* out) { *out << c.name; }

class MorvcfgReasonTest : public MorvcfgTest,
                          public testing::WithParamInterface<ReasonCase> {};

TEST_P(MorvcfgReasonTest, RejectedAnswerSaysWhyAndIsAskedAgain) {
  const ReasonCase& c = GetParam();
  if (c.old_scores) dir_.Write("morv.scr", "old scores");
  // Taken again because SetUp made its snapshot before the old score file was written; that file
  // has to count as present from the start.
  before_ = dir_.Files();
  SetupAnswers answers;
  c.change(answers);
  std::vector<SetupStep> steps = SetupSteps(answers);
  // Cuts the usual steps to those the case types, then adds its extra ones.
  steps.resize(c.typed);
  steps.insert(steps.end(), c.then.begin(), c.then.end());
  std::string why;
  ASSERT_TRUE(TypeSetupSteps(term_, steps, &why)) << why;
  const auto& [first_row, first_text] = c.reasons.front();
  // Waits for the first reason; the remaining checks read the screen as it then stands.
  ASSERT_TRUE(term_.WaitForTextAt(first_row, 24, first_text)) << term_.Dump();
  for (const auto& [row, text] : c.reasons) {
    // The reason must be alone on its row: "Type Y or N." has 12 characters, so 24 blanks must
    // follow. A text in the table may not exceed 36 characters, or the subtraction would wrap
    // round.
    EXPECT_EQ(text + std::string(36 - text.size(), ' '),
              term_.TextAt(row, 24, 36))
        << "row " << row << "\n"
        << term_.Dump();
    ExpectColours(term_, row, 24, 36, 14, 5);
  }
  EXPECT_EQ(c.asked, term_.TextAt(c.asked_row, 24, 36)) << term_.Dump();
  EXPECT_EQ(std::string(36, ' '), term_.TextAt(c.answer_row, 24, 36))
      << term_.Dump();
  // The cursor must wait in the first cell of the blanked answer row, so that a new answer starts
  // there.
  EXPECT_EQ(c.answer_row, term_.CursorRow());
  EXPECT_EQ(24, term_.CursorCol());

  // Nothing was written for the refused answer; "*" still ends it all.
  term_.Send("*\r");
  EXPECT_NE(-1, term_.WaitForExit()) << term_.Dump();
  // Compares names and contents, so a change inside an existing file would be noticed as well.
  EXPECT_EQ(before_, dir_.Files());
}

// The three questions fill the 36 cells inside the frame, trailing blanks included, because they
// are compared with the whole row.
const char kFoodQuestion[] = "How many points of food do you want ";
const char kScoreboardQuestion[] = "What is the complete path and file- ";
const char kScoresQuestion[] = "The old game's score file morv.scr  ";

// The typed counts show when each refusal comes. Food is judged after both food questions (6
// steps) and a bad scoreboard folder right after its own question (7), but an empty scoreboard or
// board name only after the locked speed (8). Under /proc the system lets nobody create a file,
// not even root, so that case holds for any user. The last case changes no answer and instead
// gives a wrong reply to the extra question about old scores.
INSTANTIATE_TEST_SUITE_P(
    Answers, MorvcfgReasonTest,
    testing::Values(
        ReasonCase{"NoStartingFood",
                   [](SetupAnswers& a) { a.food = "0"; },
                   6,
                   false,
                   {},
                   {{8, "Type a number of at least 1."}},
                   9,
                   kFoodQuestion,
                   11},
        ReasonCase{"FoodPerDayNotANumber",
                   [](SetupAnswers& a) { a.food_per_day = "lots"; },
                   6,
                   false,
                   {},
                   {{8, "Type a number of at least 1."}},
                   9,
                   kFoodQuestion,
                   11},
        ReasonCase{"ScoreboardFolderMissing",
                   [](SetupAnswers& a) { a.scoreboard = "text/morv.txt"; },
                   7,
                   false,
                   {},
                   {{13, "That folder does not exist."}},
                   9,
                   kScoreboardQuestion,
                   11},
        ReasonCase{"ScoreboardFolderNotWritable",
                   [](SetupAnswers& a) { a.scoreboard = "/proc/morv.txt"; },
                   7,
                   false,
                   {},
                   {{13, "That folder cannot be written to."}},
                   9,
                   kScoreboardQuestion,
                   11},
        ReasonCase{"ScoreboardIsAFolder",
                   [](SetupAnswers& a) { a.scoreboard = "/tmp/"; },
                   7,
                   false,
                   {},
                   {{13, "That is a folder: add a file name."}},
                   9,
                   kScoreboardQuestion,
                   11},
        ReasonCase{"ScoreboardEmpty",
                   [](SetupAnswers& a) { a.scoreboard = ""; },
                   8,
                   false,
                   {},
                   {{13, "Type the scoreboard's file name."}},
                   9,
                   kScoreboardQuestion,
                   11},
        ReasonCase{"BoardNameEmpty",
                   [](SetupAnswers& a) { a.board_name = ""; },
                   8,
                   false,
                   {},
                   {{12, "The BBS's name was left empty."},
                    {13, "Type * to stop, then start again."}},
                   9,
                   kScoreboardQuestion,
                   11},
        ReasonCase{"OldScoresNeitherYesNorNo",
                   [](SetupAnswers&) {},
                   8,
                   true,
                   {{9, kScoresQuestion, "maybe"}},
                   {{13, "Type Y or N."}},
                   9,
                   kScoresQuestion,
                   11}),
    [](const testing::TestParamInfo<ReasonCase>& info) {
      return std::string(info.param.name);
    });

// Asked when the old game's scores are still there; yes removes them with
// the new game, which starts with an empty score file and queue.
TEST_F(MorvcfgTest, OldScoreFileGoesWithTheNewGameWhenTheSysopSaysYes) {
  // The program is already running at this point; the files are put in place before the first
  // answer is typed.
  dir_.Write("morv.scr", "old scores");
  dir_.Write("morv.scq", "an old score still queued");
  std::string why;
  // These steps end with the usual questions. The one about the old scores comes on top and is
  // answered by hand below.
  ASSERT_TRUE(TypeSetupSteps(term_, SetupSteps(SetupAnswers()), &why)) << why;
  ASSERT_TRUE(term_.WaitForTextAt(9, 24, kScoresQuestion)) << term_.Dump();
  EXPECT_EQ("is still here. Remove it? (Y/N)     ", term_.TextAt(10, 24, 36));
  ExpectColours(term_, 9, 24, 36, 12, 5);
  term_.Send("y\r");
  ASSERT_TRUE(term_.WaitForTextAt(12, 16, kPressAnyKeyLine)) << term_.Dump();
  // Saying yes removes nothing yet: the old scores must last until the key that starts the new
  // game.
  EXPECT_TRUE(dir_.Has("morv.scr")) << "removed before the key";
  term_.Send(" ");
  EXPECT_TRUE(term_.WaitForShown("Removing the old game's scores...."))
      << term_.Dump();
  ASSERT_EQ(0, term_.WaitForExit()) << term_.Dump();
  EXPECT_EQ("", dir_.Read("morv.scr"));
  EXPECT_EQ("", dir_.Read("morv.scq"));
  EXPECT_TRUE(dir_.Has("player.dat"));
}

}  // namespace
}  // namespace morv::e2e
