// The record editor as the sysop meets it: a new game made by the setup
// program, morvedit on an 80x25 terminal, its screens read through libvterm
// and the data files compared byte for byte afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "tests/e2e/game_dir.h"
#include "tests/e2e/pty_terminal.h"

#ifndef MORVEDIT_PATH
#error "MORVEDIT_PATH must name the record editor"
#endif

namespace morv::e2e {
namespace {

// Compared with RowText, which drops trailing blanks, so the string ends at the third copy. The
// first copy starts at column 9.
constexpr char kKerrowLine[] =
    "        Kerrow Presents:         Kerrow Presents:         Kerrow "
    "Presents:";
constexpr char kEditorLine[] =
    "     The Morvane Editor   The Morvane Editor   The Morvane Editor";
// All 31 cells inside the menu's frame at row 12. It serves both as the sign that the menu is on
// the screen and as the expected text of that row.
constexpr char kMenuQuit[] = "      Q.    To QUIT            ";
constexpr char kPlayerTitle[] = "The Morvane - Player Editor";
constexpr char kCityTitle[] = "The Morvane - City Editor";
constexpr char kRule[] = "====================================";

// For box-drawing and shadow characters, which take several bytes each in UTF-8 and so cannot be
// repeated by std::string(count, char).
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Gives the fixed-width form used in the data files and on the screen. A text longer than the
// width is cut, so the result has exactly `width` bytes.
std::string Padded(const std::string& text, size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

// Expects `length` cells from (row, col) to read `fg` on `bg`.
void ExpectColours(const PtyTerminal& term, int row, int col, int length,
                   int fg, int bg, bool blink = false) {
  // Blinking is compared too. With the default, a call demands steady text, so blinking that
  // spreads beyond its line is caught.
  for (int c = col; c < col + length; ++c) {
    Cell cell = term.CellAt(row, c);
    if (cell.fg != fg || cell.bg != bg || cell.blink != blink) {
      ADD_FAILURE() << "row " << row << ", column " << c << " is " << cell.fg
                    << " on " << cell.bg << (cell.blink ? " blinking" : "")
                    << ", wanted " << fg << " on " << bg
                    << (blink ? " blinking" : "");
      // One report for a wrong stretch is enough; the test itself goes on.
      return;
    }
  }
}

// Prepares a finished game for each test but does not start the editor, so a test can first change
// the data files or take a copy of them. The usual course is Start, then keys and Reply, then
// Quit, and the files are compared after that. Helpers use fatal assertions, which return only
// from the helper itself; callers wrap them in ASSERT_NO_FATAL_FAILURE to stop as well.
class MorveditTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    std::string why;
    // Uses the default answers, which give the figures the tests expect: 50 food, 25 fuel, 100
    // troops and commandos, 2 spies.
    ASSERT_TRUE(dir_.SetUp(SetupAnswers(), &why)) << why;
  }

  void Start() {
    ASSERT_TRUE(term_.Start(MORVEDIT_PATH, {}, dir_.path(), 25, 80));
    ASSERT_NO_FATAL_FAILURE(WaitForMenu());
  }
  void WaitForMenu() {
    // Row 12 is the last text row of the menu's box.
    ASSERT_TRUE(term_.WaitForTextAt(12, 25, kMenuQuit)) << term_.Dump();
  }
  // The blank after the number keeps 5 from matching 50. The label brings its own padding, and one
  // more blank is put between it and the number.
  void WaitForNumber(const std::string& label, int number) {
    ASSERT_TRUE(
        term_.WaitForTextAt(4, 1, label + " " + std::to_string(number) + " "))
        << term_.Dump();
  }
  // Types `reply` at the prompt on the screen and waits for what comes next:
  // the record's screen drawn anew (its title at row 1, its last line, and
  // the prompt gone), or the main menu when `next_title` is empty.
  void Reply(const std::string& prompt, const std::string& reply,
             const std::string& next_title = kPlayerTitle) {
    // Typing waits for the prompt, because a reply sent too early could be read as keys of the
    // record's screen.
    ASSERT_TRUE(term_.WaitForText(prompt)) << term_.Dump();
    term_.Send(reply + "\r");
    // Used for refused replies, after which the editor goes back to the main menu.
    if (next_title.empty()) {
      ASSERT_NO_FATAL_FAILURE(WaitForMenu());
      return;
    }
    // The city screen lists nine rows of figures against the player's seven, and its closing line
    // stands one row lower.
    const int last_row = next_title == kPlayerTitle ? 19 : 20;
    // All three must hold at once. The title and the last line may still be there from before the
    // reply, so the missing prompt is what tells the new screen from the old.
    ASSERT_TRUE(term_.WaitFor([&] {
      return term_.RowText(1).find(next_title) != std::string::npos &&
             term_.RowText(last_row) == "Hit any other KEY to return" &&
             !term_.Shown(prompt);
    })) << term_.Dump();
  }
  // Works from a record's screen and from the menu: "?" leaves a record and does nothing to the
  // menu that the wait would notice. Then "q" must end the program with status 0, the normal
  // screen back and the terminal in its usual line mode.
  void Quit() {
    term_.Send("?");
    ASSERT_NO_FATAL_FAILURE(WaitForMenu());
    term_.Send("q");
    EXPECT_EQ(0, term_.WaitForExit()) << term_.Dump();
    EXPECT_FALSE(term_.AltScreen());
    EXPECT_TRUE(term_.Cooked());
  }

  GameDir dir_;
  // Declared after dir_ and so destroyed before it.
  PtyTerminal term_;
};

// Compares the menu cell by cell: pattern, frame, texts and shadow.
TEST_F(MorveditTest, MainMenu) {
  ASSERT_NO_FATAL_FAILURE(Start());
  SCOPED_TRACE(term_.Dump());
  EXPECT_EQ("", term_.RowText(1));
  // The row has no text, so only its colours show that it was painted.
  ExpectColours(term_, 1, 1, 80, 10, 3);  // cleared in 10 on 3
  EXPECT_EQ(kKerrowLine, term_.RowText(3));
  EXPECT_EQ(kEditorLine, term_.RowText(4));
  EXPECT_EQ(kEditorLine, term_.RowText(24));
  ExpectColours(term_, 3, 9, 16, 11, 3);
  ExpectColours(term_, 24, 6, 18, 11, 3);

  // The frame is 33 cells wide, from column 24 to column 56, with 31 inside.
  EXPECT_EQ("╔" + Repeat("═", 31) + "╗", term_.TextAt(7, 24, 33));
  // One cell more than the frame, to take in the shadow at column 57.
  EXPECT_EQ("╚" + Repeat("═", 31) + "╝▒", term_.TextAt(13, 24, 34));
  ExpectColours(term_, 7, 24, 33, 12, 1);
  ExpectColours(term_, 13, 24, 33, 12, 1);
  const char* inside[] = {
      "     The Morvane - Editor      ",
      " ============================= ", "      1.    User editor        ",
      "      2.    City Editor        ", kMenuQuit};
  // Row r shows inside[r - 8], with the frame's sides and the shadow compared in one piece. The
  // colours differ by part, so they are checked separately.
  for (int row = 8; row <= 12; ++row) {
    EXPECT_EQ("║" + std::string(inside[row - 8]) + "║▒",
              term_.TextAt(row, 24, 34))
        << "row " << row;
    ExpectColours(term_, row, 24, 1, 12, 1);
    ExpectColours(term_, row, 56, 1, 12, 1);
    // The heading and its underline, rows 8 and 9, have one colour and the three choices below
    // another.
    ExpectColours(term_, row, 25, 31, row <= 9 ? 14 : 13, 1);
    ExpectColours(term_, row, 57, 1, 8, 3);
  }
  ExpectColours(term_, 13, 57, 1, 8, 3);
  // The bottom shadow starts three columns in from the frame's left edge: 31 cells, columns 27 to
  // 57.
  EXPECT_EQ(Repeat("▒", 31), term_.TextAt(14, 27, 31));
  ExpectColours(term_, 14, 27, 31, 8, 3);
  // Neither neighbour may carry the shadow, which fixes its length.
  EXPECT_NE("▒", term_.CellAt(14, 26).text);
  EXPECT_NE("▒", term_.CellAt(14, 58).text);
  Quit();
}

// Checks each row of the first record, then that paging stops at both ends and that the place is
// remembered.
TEST_F(MorveditTest, PlayerScreenAndPaging) {
  ASSERT_NO_FATAL_FAILURE(Start());
  term_.Send("1");
  ASSERT_NO_FATAL_FAILURE(WaitForNumber("User Number:     ", 1));
  {
    SCOPED_TRACE(term_.Dump());
    // The 27 blanks put the title at column 28, where the colour check begins.
    EXPECT_EQ(std::string(27, ' ') + kPlayerTitle, term_.RowText(1));
    ExpectColours(term_, 1, 28, 27, 13, 0);
    ExpectColours(term_, 4, 1, 19, 1, 0);
    EXPECT_EQ(kRule, term_.RowText(5));
    ExpectColours(term_, 5, 1, 36, 12, 0);
    // The home city is drawn by the setup program, so the expected name comes from the data file
    // and not from a constant.
    const std::string record = dir_.PlayerRecord(1);
    const std::string rows[] = {
        "A. User Name:     " + Padded("x", 35),
        "B. Troops:        100 ",
        "C. Commandos:     100 ",
        "D. Location:      " +
            dir_.CityName(Int32At(record, player::kCityNumber)),
        "E. Food:          50 ",
        "F. Fuel:          25 ",
        "G. Spies:         2 ",
    };
    // The name and the city are text and begin right after an 18-cell label. A number is shown
    // with a blank before it, so its label ends at 17 and its first digit still lands in column
    // 19.
    const int label_width[] = {18, 17, 17, 18, 17, 17, 17};
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(rows[i], term_.TextAt(6 + i, 1, rows[i].size()));
      ExpectColours(term_, 6 + i, 1, label_width[i], 10, 0);
      // Two cells are enough even for the shortest value, the 2 of the spies with the blank that
      // follows it.
      ExpectColours(term_, 6 + i, 19, 2, 14, 0);
    }
    EXPECT_EQ(kRule, term_.RowText(13));
    EXPECT_EQ("Hit the letter of the one to change", term_.RowText(14));
    ExpectColours(term_, 14, 1, 35, 9, 0);
    EXPECT_EQ("Press '+' for the next user", term_.RowText(15));
    EXPECT_EQ("Press '-' for the previous user", term_.RowText(16));
    ExpectColours(term_, 16, 1, 31, 15, 0);
    EXPECT_EQ("Press 'J' to jump to a number", term_.RowText(17));
    EXPECT_EQ("Press 'X' to free this slot, 'R' to bring back a killed player",
              term_.RowText(18));
    ExpectColours(term_, 18, 1, 62, 15, 0);
    EXPECT_EQ("Hit any other KEY to return", term_.RowText(19));
    // The one line of this screen that must blink.
    ExpectColours(term_, 19, 1, 27, 5, 0, true);
  }

  // If "-" went round to the last record, the "+" after it could not lead to number 2.
  term_.Send("-");  // at 1 the same record again
  term_.Send("+");
  ASSERT_NO_FATAL_FAILURE(WaitForNumber("User Number:     ", 2));
  // Seven more than the 48 steps from 2 to 50, so the editor has to stop at the last record.
  term_.Send(std::string(55, '+'));
  ASSERT_NO_FATAL_FAILURE(WaitForNumber("User Number:     ", 50));
  // Going straight to 49 shows that the surplus presses were not counted.
  term_.Send("-");
  ASSERT_NO_FATAL_FAILURE(WaitForNumber("User Number:     ", 49));
  // Back at the menu and in again: the editor reopens where it was left.
  term_.Send("?");
  ASSERT_NO_FATAL_FAILURE(WaitForMenu());
  term_.Send("1");
  ASSERT_NO_FATAL_FAILURE(WaitForNumber("User Number:     ", 49));
  Quit();
}

// Checks the list of cities offered when a player's location is changed, and then that an empty
// reply leads back to the record.
TEST_F(MorveditTest, LocationScreen) {
  ASSERT_NO_FATAL_FAILURE(Start());
  term_.Send("1");
  ASSERT_NO_FATAL_FAILURE(WaitForNumber("User Number:     ", 1));
  term_.Send("d");
  ASSERT_TRUE(term_.WaitForText("What is the new city: ")) << term_.Dump();
  SCOPED_TRACE(term_.Dump());
  EXPECT_EQ("Location Editor", term_.RowText(1));
  ExpectColours(term_, 1, 1, 15, 1, 0);
  // Two cities share a row: 1 and 2 at row 2, 33 and 34 at row 18.
  for (int k = 1; k <= 34; k += 2) {
    const int row = 2 + k / 2;
    // Numbers right-aligned in three columns: each column's names start
    // in one place, at 5 and at 33.
    const auto entry = [&](int n) {
      // One more blank for numbers below ten, so 7 and 12 end in the same column and the names
      // line up.
      return std::string(n < 10 ? 2 : 1, ' ') + std::to_string(n) + " " +
             dir_.CityName(n);
    };
    const std::string left = entry(k);
    const std::string right = entry(k + 1);
    // The left entry is filled up to 28 cells, so the right one begins at column 29 and its name,
    // four cells on, at 33.
    EXPECT_EQ(Padded(left, 28) + right, term_.RowText(row)) << "city " << k;
    EXPECT_EQ(dir_.CityName(k), term_.TextAt(row, 5, dir_.CityName(k).size()));
    EXPECT_EQ(dir_.CityName(k + 1),
              term_.TextAt(row, 33, dir_.CityName(k + 1).size()));
    // Colours are checked from column 3, which holds the last digit of one- and two-digit numbers
    // alike; the two cells before it are taken off the length. Column 31 plays the same part on
    // the right.
    ExpectColours(term_, row, 3, static_cast<int>(left.size()) - 2, 4, 0);
    ExpectColours(term_, row, 31, static_cast<int>(right.size()) - 2, 4, 0);
  }
  const int city = Int32At(dir_.PlayerRecord(1), player::kCityNumber);
  EXPECT_EQ("Old city: " + std::to_string(city), term_.RowText(19));
  ExpectColours(term_, 19, 1, 9, 10, 0);
  // RowText drops the blank that ends the prompt.
  EXPECT_EQ("What is the new city:", term_.RowText(20));
  ExpectColours(term_, 20, 1, 21, 5, 0);
  EXPECT_EQ(20, term_.CursorRow());
  // The prompt with its blank is 22 cells long, so the reply starts at column 23.
  EXPECT_EQ(23, term_.CursorCol());
  term_.Send("\r");  // an empty reply: nothing written, back to the record
  ASSERT_NO_FATAL_FAILURE(WaitForNumber("User Number:     ", 1));
  Quit();
}

// Edits the seven fields of record 2 one after another, then compares the whole file with a copy
// changed by hand, so a stray byte in any of the 50 records would show.
TEST_F(MorveditTest, EachPlayerFieldChangesOnlyItsBytes) {
  const std::string before = dir_.Read("player.dat");
  const int old_city = Int32At(dir_.PlayerRecord(2), player::kCityNumber);
  // Gives a city from 1 to 34 that differs from the old one: 7 becomes 8, and 34 becomes 1.
  const int new_city = old_city % 34 + 1;
  ASSERT_NO_FATAL_FAILURE(Start());
  // Both keys go out together: "1" opens the player editor and "+" moves on to record 2. The field
  // letters that follow are in mixed case, since both forms must work.
  term_.Send("1+");
  ASSERT_NO_FATAL_FAILURE(WaitForNumber("User Number:     ", 2));
  term_.Send("A");
  // The blanks around the name must be dropped before it is stored.
  ASSERT_NO_FATAL_FAILURE(Reply("What is the new name: ", "  Mary Smith "));
  ASSERT_TRUE(term_.WaitForTextAt(6, 19, "Mary Smith")) << term_.Dump();
  term_.Send("b");
  ASSERT_NO_FATAL_FAILURE(Reply("How many troops now: ", "250.5"));
  // The blanks on both sides make sure that the whole number is 250 and not part of a longer one.
  ASSERT_TRUE(term_.WaitForTextAt(7, 18, " 250 ")) << term_.Dump();
  term_.Send("C");
  // The number at the start counts and the words after it are ignored.
  ASSERT_NO_FATAL_FAILURE(Reply("How many commandos now: ", "7 more"));
  ASSERT_TRUE(term_.WaitForTextAt(8, 18, " 7 ")) << term_.Dump();
  term_.Send("E");
  ASSERT_NO_FATAL_FAILURE(Reply("How much food now: ", "99"));
  ASSERT_TRUE(term_.WaitForTextAt(10, 18, " 99 ")) << term_.Dump();
  term_.Send("f");
  ASSERT_NO_FATAL_FAILURE(Reply("How much fuel now: ", "12.5"));
  ASSERT_TRUE(term_.WaitForTextAt(11, 18, " 12 ")) << term_.Dump();
  term_.Send("G");
  ASSERT_NO_FATAL_FAILURE(Reply("How many spies now: ", "5"));
  ASSERT_TRUE(term_.WaitForTextAt(12, 18, " 5 ")) << term_.Dump();
  term_.Send("D");
  ASSERT_NO_FATAL_FAILURE(
      Reply("What is the new city: ", std::to_string(new_city)));
  ASSERT_TRUE(term_.WaitForTextAt(9, 19, dir_.CityName(new_city)))
      << term_.Dump();
  Quit();

  // The file as it was but for the edited fields of record 2.
  std::string expected = before;
  // Record 2 begins one record length into the file.
  const size_t start = kPlayerRecordSize;
  // The new text is as long as the field, 35 bytes, so the offsets after it do not move.
  expected.replace(start + player::kName, 35, Padded("Mary Smith", 35));
  PutInt32(expected, start + player::kTroops, 250);  // 250.5 half to even
  PutInt32(expected, start + player::kCommandos, 7);
  PutInt32(expected, start + player::kFood, 99);
  PutInt32(expected, start + player::kFuel, 12);  // 12.5 half to even
  PutInt32(expected, start + player::kSpies, 5);
  PutInt32(expected, start + player::kCityNumber, new_city);
  // The new city's map is built afresh by the game at the next log-in.
  expected.replace(start + player::kSearchMap, 500, Padded("x", 500));
  EXPECT_EQ(expected, dir_.Read("player.dat"));
}

// Checks the screen with city 1 and then edits city 2, so that the comparison at the end also
// covers a record that was shown but not changed.
TEST_F(MorveditTest, CityScreenAndEachFieldChangesOnlyItsBytes) {
  const std::string before = dir_.Read("cityinfo.dat");
  ASSERT_NO_FATAL_FAILURE(Start());
  term_.Send("2");
  // The label is 22 cells wide, so the name starts at column 23.
  ASSERT_TRUE(
      term_.WaitForTextAt(4, 1, "City:                 " + dir_.CityName(1)))
      << term_.Dump();
  {
    SCOPED_TRACE(term_.Dump());
    EXPECT_EQ(std::string(29, ' ') + kCityTitle, term_.RowText(1));
    ExpectColours(term_, 1, 30, 25, 13, 0);
    ExpectColours(term_, 4, 1, 22, 1, 0);
    const std::string city = before.substr(0, kCityRecordSize);
    // Numbers appear with a blank before and after. The value is read from the file because the
    // setup program draws posts and troops at random.
    auto figure = [&](size_t offset) {
      return " " + std::to_string(Int32At(city, offset)) + " ";
    };
    const std::string rows[] = {
        "A. Controlled By:     Invaders",
        "B. CommPost X:       " + figure(city::kCommPostX),
        "C. CommPost Y:       " + figure(city::kCommPostY),
        "D. Base 1:           " + figure(city::kBaseTroops1),
        "   Base 2:           " + figure(city::kBaseTroops1 + 4),
        "   Base 3:           " + figure(city::kBaseTroops1 + 8),
        "   Base 4:           " + figure(city::kBaseTroops1 + 12),
        "E. Stored Food:       0 ",
        "F. Stored Fuel:       0 ",
    };
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(rows[i], term_.TextAt(6 + i, 1, rows[i].size()));
      ExpectColours(term_, 6 + i, 1, 21, 10, 0);
      ExpectColours(term_, 6 + i, 23, 1, 14, 0);
    }
    EXPECT_EQ(kRule, term_.RowText(15));
    EXPECT_EQ("Press 'J' to jump to a number", term_.RowText(19));
    EXPECT_EQ("Hit any other KEY to return", term_.RowText(20));
    ExpectColours(term_, 20, 1, 27, 5, 0, true);
  }

  // The "-" must have no effect at the first city, so the "+" leads to city 2.
  term_.Send("-+");
  ASSERT_TRUE(term_.WaitForTextAt(4, 23, dir_.CityName(2))) << term_.Dump();
  term_.Send("a");
  ASSERT_TRUE(term_.WaitForText("Enter the new owner's number:"))
      << term_.Dump();
  // The two replies that are not players' numbers are explained below the prompt.
  EXPECT_EQ("Invaders = 0", term_.RowText(21));
  EXPECT_EQ("No one! = 100", term_.RowText(22));
  ExpectColours(term_, 21, 1, 12, 11, 0);
  ASSERT_NO_FATAL_FAILURE(
      Reply("Enter the new owner's number:", "7", kCityTitle));
  ASSERT_TRUE(term_.WaitForTextAt(6, 23, "Player # 7")) << term_.Dump();
  term_.Send("B");  // (3, y) is never a corner nor the centre
  ASSERT_NO_FATAL_FAILURE(Reply("Enter new coordinate: ", "3", kCityTitle));
  term_.Send("C");
  ASSERT_NO_FATAL_FAILURE(Reply("Enter new coordinate: ", "4", kCityTitle));
  term_.Send("D");
  // The base number leads to a second prompt and not to a redrawn record, so Reply cannot be used
  // for it.
  ASSERT_TRUE(term_.WaitForText("Which base (1-4): ")) << term_.Dump();
  term_.Send("3\r");
  ASSERT_NO_FATAL_FAILURE(
      Reply("Enter the number of based troops: ", "777", kCityTitle));
  term_.Send("E");
  ASSERT_NO_FATAL_FAILURE(
      Reply("Enter new amount of food: ", "40", kCityTitle));
  term_.Send("f");
  ASSERT_NO_FATAL_FAILURE(
      Reply("Enter new amount of fuel: ", "60", kCityTitle));
  ASSERT_TRUE(term_.WaitForTextAt(14, 22, " 60 ")) << term_.Dump();
  // Base n stands at row 8 + n, which puts base 3 at row 11.
  EXPECT_EQ("   Base 3:            777 ", term_.TextAt(11, 1, 26));
  Quit();

  const size_t start = kCityRecordSize;  // city 2
  // Offsets within the city's record. The bases lie four bytes apart, so base 3 is 8 bytes after
  // base 1.
  const std::map<size_t, int> changed = {
      {city::kOwner, 7},      {city::kCommPostX, 3},
      {city::kCommPostY, 4},  {city::kBaseTroops1 + 8, 777},
      {city::kCacheFood, 40}, {city::kCacheFuel, 60}};
  std::string expected = before;
  for (const auto& [offset, value] : changed)
    PutInt32(expected, start + offset, value);
  EXPECT_EQ(expected, dir_.Read("cityinfo.dat"));
}

// Tries replies that the editor must turn down and compares the whole directory before and after.
TEST_F(MorveditTest, RefusalsAndRedoFromStartWriteNothing) {
  const std::map<std::string, std::string> before = dir_.Files();
  ASSERT_NO_FATAL_FAILURE(Start());
  term_.Send("1");
  ASSERT_NO_FATAL_FAILURE(WaitForNumber("User Number:     ", 1));
  term_.Send("B");
  ASSERT_TRUE(term_.WaitForText("How many troops now: ")) << term_.Dump();
  // A comma is not accepted in a number. The editor says so and repeats the same prompt lower
  // down, unlike the refusals below, which end at the menu.
  term_.Send("1,000\r");
  ASSERT_TRUE(term_.WaitForTextAt(22, 1, "Redo from start")) << term_.Dump();
  ASSERT_TRUE(term_.WaitForTextAt(23, 1, "How many troops now: "))
      << term_.Dump();
  term_.Send("\r");  // a stray Enter leaves the troops alone
  ASSERT_NO_FATAL_FAILURE(WaitForMenu());

  struct Refusal {
    const char* keys;
    const char* prompt;
    const char* reply;
  };
  // The keys open the editor and choose the field, starting from the menu each time. Several
  // replies are one past the limit: 35 with 34 cities, 51 with 50 players, 11 on a map of 10, 5
  // with four bases. The others are negative, blank or empty.
  const Refusal refusals[] = {
      {"1C", "How many commandos now: ", "-5"},
      {"1F", "How much fuel now: ", "-1"},
      {"1G", "How many spies now: ", "-2"},
      {"1A", "What is the new name: ", " "},
      {"1D", "What is the new city: ", "35"},
      {"2A", "Enter the new owner's number:", "51"},
      {"2B", "Enter new coordinate: ", "11"},
      {"2D", "Which base (1-4): ", "5"},
      {"2F", "Enter new amount of fuel: ", ""},
  };
  for (const Refusal& r : refusals) {
    term_.Send(r.keys);
    // The empty title makes Reply wait for the main menu.
    ASSERT_NO_FATAL_FAILURE(Reply(r.prompt, r.reply, ""));
  }
  term_.Send("Q");
  EXPECT_EQ(0, term_.WaitForExit()) << term_.Dump();
  EXPECT_EQ(before, dir_.Files());
}

// The editor has to check its files first and report a bad one as plain text on the normal screen,
// with exit status 1.
TEST_F(MorveditTest, MissingOrDamagedFilesAreNamedBeforeTheScreenIsTaken) {
  const std::string players = dir_.Read("player.dat");
  const std::string cities = dir_.Read("cityinfo.dat");
  struct Case {
    const char* name;
    std::string file;
    std::string bytes;  // "" removes the file
  };
  // The sizes are wrong by exactly one record, 49 players or 35 cities, so a check for whole
  // records alone would not notice them.
  const Case cases[] = {
      {"short player.dat", "player.dat", players.substr(0, 571 * 49)},
      {"missing cityinfo.dat", "cityinfo.dat", ""},
      {"long cityinfo.dat", "cityinfo.dat", cities + std::string(56, '\0')},
      {"missing cities.dat", "cities.dat", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Kept so that the file can be put back and the next case starts from a complete game.
    const std::string kept = dir_.Read(c.file);
    if (c.bytes.empty()) {
      dir_.Remove(c.file);
    } else {
      dir_.Write(c.file, c.bytes);
    }
    const std::map<std::string, std::string> before = dir_.Files();
    // Each case runs the editor to its end, so it takes a terminal of its own and not the
    // fixture's.
    PtyTerminal term;
    ASSERT_TRUE(term.Start(MORVEDIT_PATH, {}, dir_.path(), 25, 80));
    EXPECT_EQ(1, term.WaitForExit()) << term.Dump();
    EXPECT_TRUE(term.Shown("morvedit: " + c.file + ": the file"))
        << term.Dump();
    // An empty list means that the editor never switched to its full screen.
    EXPECT_TRUE(term.ScreensBeforeRestore().empty()) << "the screen was taken";
    EXPECT_TRUE(term.Cooked());
    EXPECT_EQ(before, dir_.Files());
    dir_.Write(c.file, kept);
  }
}

// The keys beside the record's own fields: where each leaves the editor and
// what it shows there, the files left as they were.
TEST_F(MorveditTest, JumpsAndNotesAtTheEnds) {
  const std::map<std::string, std::string> before = dir_.Files();
  // Each case starts at the menu. Where the position matters it jumps there first, because the
  // editor reopens at the record it was left on. Notes stand one row below the screen's last line:
  // row 20 for players, row 21 for cities. The reply " 7.4" shows that a leading blank is skipped
  // and the number rounded.
  const struct {
    const char* keys;
    int row;
    std::string text;
  } cases[] = {
      {"1J33\r", 4, "User Number:      33"},
      {"1J 7.4\r", 4, "User Number:      7"},
      {"2J33\r", 4, "City:                 " + dir_.CityName(33)},
      {"1J1\r-", 20, "This is the first user."},
      {"1J50\r+", 20, "This is the last user."},
      {"2J1\r-", 21, "This is the first city."},
      {"2J34\r+", 21, "This is the last city."},
      {"1J51\r", 20, "There is no user 51."},
      {"2Jx\r", 21, "There is no city x."},
      {"1J1\rX", 20, "User 1 is a free slot already."},
      {"1J1\rR", 20, "User 1 is a free slot."},
  };
  ASSERT_NO_FATAL_FAILURE(Start());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    term_.Send(c.keys);
    // Not fatal, so the remaining cases still run after a failure.
    EXPECT_TRUE(term_.WaitForTextAt(c.row, 1, c.text)) << term_.Dump();
    term_.Send("?");
    ASSERT_NO_FATAL_FAILURE(WaitForMenu());
  }
  Quit();
  EXPECT_EQ(before, dir_.Files());
}

TEST_F(MorveditTest, FreeingASlotAndBringingBackAKilledPlayer) {
  // Player 2, killed, holds two bases, the post and the whole of city 3.
  std::string record = dir_.PlayerRecord(2);
  record.replace(player::kName, 35, Padded("KILLED KEN", 35));
  // Troops of -1 mark the player as killed, which is what "R" needs in order to offer its help.
  PutInt32(record, player::kTroops, -1);
  PutInt32(record, player::kFood, 3);
  // The odd food and score tell the two actions apart: bringing the player back must keep them,
  // freeing the slot must reset them.
  PutInt32(record, player::kScore, 77);
  record.replace(player::kSearchMap, 500, Padded("x", 500));
  dir_.WritePlayerRecord(2, record);
  std::string cities = dir_.Read("cityinfo.dat");
  // City 3 is the third record, so it starts after two others, at byte 112.
  const size_t city3 = 2 * kCityRecordSize;
  PutInt32(cities, city3 + city::kBaseHolder1, 2);
  // A base of another player in the same city, which must still be his after slot 2 is freed.
  PutInt32(cities, city3 + city::kBaseHolder1 + 4, 9);
  PutInt32(cities, city3 + city::kBaseHolder1 + 12, 2);
  PutInt32(cities, city3 + city::kCommPostHolder, 2);
  PutInt32(cities, city3 + city::kOwner, 2);
  dir_.Write("cityinfo.dat", cities);

  ASSERT_NO_FATAL_FAILURE(Start());
  term_.Send("1+R");
  ASSERT_TRUE(term_.WaitForText("Bring back KILLED KEN with 100 troops? (Y/N)"))
      << term_.Dump();
  // A single key answers; no Enter is sent.
  term_.Send("n");
  ASSERT_NO_FATAL_FAILURE(WaitForNumber("User Number:     ", 2));
  EXPECT_EQ(record, dir_.PlayerRecord(2)) << "no: nothing written";
  term_.Send("R");
  ASSERT_TRUE(term_.WaitForText("(Y/N)")) << term_.Dump();
  term_.Send("y");
  ASSERT_TRUE(term_.WaitForTextAt(20, 1, "User 2 is back with 100 troops."))
      << term_.Dump();
  // Just the troops change. Food, score, map and, as checked next, the holdings stay as they were.
  std::string back = record;
  PutInt32(back, player::kTroops, 100);
  EXPECT_EQ(back, dir_.PlayerRecord(2));
  EXPECT_EQ(cities, dir_.Read("cityinfo.dat"));

  term_.Send("X");
  ASSERT_TRUE(
      term_.WaitForText("Free slot 2 (KILLED KEN) for a new player? (Y/N)"))
      << term_.Dump();
  term_.Send("Y");
  ASSERT_TRUE(term_.WaitForTextAt(20, 1, "User 2 is free now."))
      << term_.Dump();
  ASSERT_TRUE(term_.WaitForTextAt(6, 19, "x ")) << term_.Dump();
  Quit();

  // A new game's slot: the starting food of morv.cfg (50), 25 fuel, 100
  // troops and commandos, 2 spies, in the city it stood in, no map, no score.
  std::string freed(kPlayerRecordSize, '\0');
  freed.replace(player::kName, 35, Padded("x", 35));
  PutInt32(freed, player::kFood, 50);
  PutInt32(freed, player::kFuel, 25);
  PutInt32(freed, player::kTroops, 100);
  PutInt32(freed, player::kCommandos, 100);
  PutInt32(freed, player::kSpies, 2);
  // Taken from the old record: a freed slot stays in its city and no new one is drawn.
  PutInt32(freed, player::kCityNumber, Int32At(record, player::kCityNumber));
  EXPECT_EQ(freed, dir_.PlayerRecord(2));
  // His holdings went back to the Invaders; player 9's base stays his.
  std::string cleared = cities;
  PutInt32(cleared, city3 + city::kBaseHolder1, 0);
  PutInt32(cleared, city3 + city::kBaseHolder1 + 12, 0);
  PutInt32(cleared, city3 + city::kCommPostHolder, 0);
  PutInt32(cleared, city3 + city::kOwner, 0);
  EXPECT_EQ(cleared, dir_.Read("cityinfo.dat"));
}

// Locks as a playing node holds them: its slot's byte in morv.lck with its
// node beside it, and, for a moment, a record of player.dat.
class NodeLocks {
 public:
  NodeLocks(const GameDir& dir, int slot, int node) {
    slots_ = open(dir.PathOf("morv.lck").c_str(), O_RDWR | O_CREAT, 0644);
    // Locks the one byte whose offset is the slot number.
    Lock(slots_, slot, 1);
    // The node number as four bytes, lowest first; one byte is filled, so node numbers up to 255
    // fit. Slot 1 has its number at bytes 260 to 263.
    unsigned char bytes[4] = {static_cast<unsigned char>(node), 0, 0, 0};
    EXPECT_EQ(4, pwrite(slots_, bytes, 4, 256 + slot * 4));
    players_ = open(dir.PathOf("player.dat").c_str(), O_RDWR);
  }
  // Closing the descriptors releases the locks. After UnlockRecord players_ is -1, and that close
  // merely fails.
  ~NodeLocks() {
    close(players_);
    close(slots_);
  }
  void LockRecord(int number) {
    // Records count from 1, so record 1 covers bytes 0 to 570.
    Lock(players_, (number - 1) * kPlayerRecordSize, kPlayerRecordSize);
  }
  void UnlockRecord() {
    close(players_);  // drops this process's locks on player.dat
    // Keeps the destructor from closing the same number again, which might by then belong to
    // another file.
    players_ = -1;
  }

 private:
  static void Lock(int fd, off_t start, off_t length) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    // F_SETLK does not wait: if someone else holds the range, the call fails and so does the test.
    EXPECT_EQ(0, fcntl(fd, F_SETLK, &lock)) << "lock " << start;
  }
  int slots_ = -1;
  int players_ = -1;
};

// Follows one slot that is being played: the note on its screen, the refused keys, and the wait
// for a locked record.
TEST_F(MorveditTest, PlayingNodeIsShownRefusedAndWaitedFor) {
  std::string record = dir_.PlayerRecord(1);
  record.replace(player::kName, 35, Padded("ANN PLAYING", 35));
  // Named and killed, so both "X" and "R" would have something to do; their refusal must then come
  // from the visit.
  PutInt32(record, player::kTroops, -1);
  dir_.WritePlayerRecord(1, record);
  // Must come before NodeLocks is made, since reading the files opens and closes morv.lck. That
  // file is left out of the comparison because NodeLocks writes to it.
  std::map<std::string, std::string> before = dir_.Files();
  before.erase("morv.lck");
  NodeLocks node(dir_, 1, 3);
  // The locks are held by the test itself, so the editor must name this process in its message.
  const std::string pid = std::to_string(getpid());

  ASSERT_NO_FATAL_FAILURE(Start());
  term_.Send("1");
  ASSERT_TRUE(term_.WaitForTextAt(4, 30, "Playing now on node 3"))
      << term_.Dump();
  const struct {
    const char* key;
    const char* text;
  } refusals[] = {
      {"X", "User 1 is playing now on node 3; try again after the visit."},
      {"R", "User 1 is playing now on node 3; try again after the visit."},
  };
  for (const auto& r : refusals) {
    term_.Send(r.key);
    EXPECT_TRUE(term_.WaitForTextAt(20, 1, r.text)) << r.key << term_.Dump();
  }
  term_.Send("+");
  ASSERT_NO_FATAL_FAILURE(WaitForNumber("User Number:     ", 2));
  EXPECT_EQ("User Number:      2", term_.RowText(4)) << "only slot 1 plays";

  // A record the node holds locked: the editor says for whom it waits,
  // and goes on once the lock is gone.
  node.LockRecord(1);
  term_.Send("-");
  EXPECT_TRUE(term_.WaitForText("Waiting for node 3 (process " + pid +
                                ") to let go of this record..."))
      << term_.Dump();
  // While it waits, the editor must not show the record it could not read.
  EXPECT_FALSE(term_.Shown("User Number:      1"));
  node.UnlockRecord();
  ASSERT_NO_FATAL_FAILURE(WaitForNumber("User Number:     ", 1));
  Quit();
  // Read only now: reading morv.lck here would drop the node's lock.
  std::map<std::string, std::string> after = dir_.Files();
  after.erase("morv.lck");
  EXPECT_EQ(before, after);
}

#ifdef MORV60_PATH
// The same with the game itself playing the slot.
TEST_F(MorveditTest, TheGameVisitHoldsItsSlot) {
  // The fourth line, 2, is the node number in a DOOR.SYS file; the editor has to show it further
  // down.
  std::string drop;
  for (const char* line :
       {"COM1:",    "38400",  "8",  "2",          "N",           "Y",
        "N",        "Y",      "Y",  "JOHN SMITH", "Springfield", "555-1234",
        "555-4321", "SECRET", "10", "5",          "01-01-24",    "3600",
        "60",       "NG",     "24", "N",          "1",           "0",
        "12-31-99", "7",      "Z",  "0",          "0",           "0",
        "0"})
    drop += std::string(line) + "\r\n";
  dir_.UseDropFile("DOOR.SYS", drop);
  PtyTerminal game;
  ASSERT_TRUE(game.Start(MORV60_PATH, {"morv.cfg"}, dir_.path()));
  ASSERT_TRUE(game.WaitForText("Press [ANY KEY] to continue:")) << game.Dump();
  game.Send(" ");
  ASSERT_TRUE(game.WaitForText("did you hear it?")) << game.Dump();
  game.Send("n");
  ASSERT_TRUE(game.WaitForText("Press [ANY KEY] to continue:")) << game.Dump();
  game.Send(" ");
  // At the command prompt the visit is under way, so the slot must be held from here on. The
  // editor is started only then.
  ASSERT_TRUE(game.WaitForText("Enter a command")) << game.Dump();

  ASSERT_NO_FATAL_FAILURE(Start());
  term_.Send("1");
  ASSERT_TRUE(term_.WaitForTextAt(4, 30, "Playing now on node 2"))
      << term_.Dump();
  term_.Send("X");
  EXPECT_TRUE(term_.WaitForTextAt(
      20, 1, "User 1 is playing now on node 2; try again after the visit."))
      << term_.Dump();
  // SIGKILL gives the game no chance to tidy up. The system itself drops the locks of a dead
  // process, and the wait makes sure that it has ended before the editor looks again.
  game.Signal(SIGKILL);
  game.WaitForExit();
  // The node is gone: nobody plays the slot now.
  term_.Send("+-");
  ASSERT_NO_FATAL_FAILURE(WaitForNumber("User Number:     ", 1));
  // WaitForNumber would be content with the note still beside the number. The whole row is
  // compared here, which proves that the note is gone.
  EXPECT_TRUE(term_.WaitFor([&] {
    return term_.RowText(4) == "User Number:      1";
  })) << term_.Dump();
  Quit();
}
#endif

}  // namespace
}  // namespace morv::e2e
