// The editor driven by keys on a fake console: its screens cell by cell,
// paging, refusals and the records it leaves in the files.
#include "editor/record_editor.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "common/program_end.h"
#include "common/text.h"
#include "platform/slot_lock.h"
#include "tests/support/fake_console.h"
#include "tests/support/scoped_dir.h"

namespace morv::editor {
namespace {

std::string Bytes(const auto& array) {
  return std::string(reinterpret_cast<const char*>(array.data()), array.size());
}

class RecordEditorTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_.CopyDataFile("cities.dat");
    std::string players, cities;
    for (int n = 1; n <= kPlayerCount; ++n) {
      PlayerRecord p;
      p.Name = PadRight(n == 1 ? "Joe Bloggs" : "x", kPlayerNameWidth);
      p.Food = 50;
      p.Fuel = 25;
      p.Troops = 100;
      p.Commandos = 100;
      p.Spies = 2;
      p.CityNumber = n % kCityCount + 1;
      p.SearchMap = FreshSearchMap();
      players += Bytes(EncodePlayer(p));
    }
    for (int c = 1; c <= kCityCount; ++c) {
      CityRecord city;
      city.CommPostX = 3;
      city.CommPostY = 5;
      city.Owner = c == 1 ? 7 : 0;
      city.BaseTroops = {100, 200, 300, 400};
      city.CacheFood = 11;
      city.CacheFuel = 22;
      cities += Bytes(EncodeCity(city));
    }
    dir_.Write("player.dat", players);
    dir_.Write("cityinfo.dat", cities);
    std::string problem;
    ASSERT_TRUE(files_.Check(&cities_, &problem)) << problem;
  }

  // Types `keys` and runs the editor until Q or until the keys run out.
  int Run(const std::string& keys) {
    console_.Type(keys);
    errors_.str("");
    try {
      return RunEditor(
          console_, files_, cities_,
          [this] { return console_.pending_keys() == 0; }, errors_);
    } catch (const ProgramEnd& end) {
      return end.exit_code();
    }
  }

  std::string TextAt(int row, int column, size_t length) {
    return console_.Page().RowText(row - 1).substr(column - 1, length);
  }
  std::string Row(int row) {
    return TrimRight(console_.Page().RowText(row - 1));
  }
  uint8_t Attr(int row, int column) {
    return console_.Page().Attr(row - 1, column - 1);
  }
  uint8_t Char(int row, int column) {
    return console_.Page().Char(row - 1, column - 1);
  }
  PlayerRecord Player(int n) {
    PlayerRecord p;
    std::string problem;
    EXPECT_TRUE(files_.players.Read(n, &p, &problem)) << problem;
    return p;
  }
  CityRecord City(int n) {
    CityRecord c;
    std::string problem;
    EXPECT_TRUE(files_.cities.Read(n, &c, &problem)) << problem;
    return c;
  }
  bool ShowsMainMenu() {
    return TextAt(10, 24, 34) == "\xBA      1.    User editor        \xBA\xB1";
  }

  test::ScopedDir dir_{"morvedit-test"};
  records::GameFiles files_{records::GameDir(dir_.path().string())};
  CityList cities_;
  platform::FakeClock clock_;
  platform::FakeConsole console_{&clock_};
  std::ostringstream errors_;
};

TEST_F(RecordEditorTest, MainMenu) {
  EXPECT_EQ(kExitOk, Run("q"));
  EXPECT_EQ("", errors_.str());
  // The pattern in 11 on 3 where the box leaves it free.
  EXPECT_EQ("", Row(1));
  EXPECT_EQ(0x3A, Attr(1, 1));  // cleared in 10 on 3
  EXPECT_EQ(
      "        Kerrow Presents:         Kerrow Presents:         Kerrow "
      "Presents:",
      Row(3));
  EXPECT_EQ("     The Morvane Editor   The Morvane Editor   The Morvane Editor",
            Row(24));
  EXPECT_EQ(0x3B, Attr(3, 9));
  EXPECT_EQ(0x3B, Attr(24, 6));
  EXPECT_EQ("", Row(25));

  // Box 12 on 1, texts 14 on 1 and 13 on 1, shadow 177 in 8 on 3.
  EXPECT_EQ("\xC9" + std::string(31, '\xCD') + "\xBB", TextAt(7, 24, 33));
  EXPECT_EQ("\xC8" + std::string(31, '\xCD') + "\xBC\xB1", TextAt(13, 24, 34));
  for (int column : {24, 40, 56}) {
    EXPECT_EQ(0x1C, Attr(7, column));
    EXPECT_EQ(0x1C, Attr(13, column));
  }
  EXPECT_EQ("\xBA     The Morvane - Editor      \xBA\xB1", TextAt(8, 24, 34));
  EXPECT_EQ("\xBA ============================= \xBA\xB1", TextAt(9, 24, 34));
  EXPECT_EQ("\xBA      1.    User editor        \xBA\xB1", TextAt(10, 24, 34));
  EXPECT_EQ("\xBA      2.    City Editor        \xBA\xB1", TextAt(11, 24, 34));
  EXPECT_EQ("\xBA      Q.    To QUIT            \xBA\xB1", TextAt(12, 24, 34));
  for (int row = 8; row <= 12; ++row) {
    EXPECT_EQ(0x1C, Attr(row, 24)) << row;
    EXPECT_EQ(0x1C, Attr(row, 56)) << row;
    EXPECT_EQ(0x38, Attr(row, 57)) << row;
    EXPECT_EQ(row <= 9 ? 0x1E : 0x1D, Attr(row, 30)) << row;
  }
  EXPECT_EQ(0x38, Attr(13, 57));
  EXPECT_EQ(std::string(31, '\xB1'), TextAt(14, 27, 31));
  EXPECT_EQ(0x38, Attr(14, 27));
  EXPECT_EQ(0x38, Attr(14, 57));
  EXPECT_NE('\xB1', Char(14, 26));
  EXPECT_NE('\xB1', Char(14, 58));
  EXPECT_NE('\xB1', Char(7, 57));

  // Any other key draws the menu again; the editor keeps running.
  EXPECT_EQ(kExitOk, Run("x\x1b"
                         "3Q"));
  EXPECT_TRUE(ShowsMainMenu());
}

TEST_F(RecordEditorTest, PlayerScreen) {
  EXPECT_EQ(kExitFailed, Run("1"));  // the keys end at the player screen
  EXPECT_NE(std::string::npos, errors_.str().find("stopped before Q"));
  const struct {
    int row;
    const char* text;
    uint8_t attr;
  } lines[] = {
      {1, "                           The Morvane - Player Editor", 0x0D},
      {2, "", 0x0D},
      {4, "User Number:      1", 0x01},
      {5, "====================================", 0x0C},
      {6, "A. User Name:     Joe Bloggs", 0x0A},
      {7, "B. Troops:        100", 0x0A},
      {8, "C. Commandos:     100", 0x0A},
      {9, "D. Location:      Portland", 0x0A},
      {10, "E. Food:          50", 0x0A},
      {11, "F. Fuel:          25", 0x0A},
      {12, "G. Spies:         2", 0x0A},
      {13, "====================================", 0x0C},
      {14, "Hit the letter of the one to change", 0x09},
      {15, "Press '+' for the next user", 0x0F},
      {16, "Press '-' for the previous user", 0x0F},
      {17, "Press 'J' to jump to a number", 0x0F},
      {18, "Press 'X' to free this slot, 'R' to bring back a killed player",
       0x0F},
      {19, "Hit any other KEY to return", 0x85},  // 5 blinking
      {20, "", 0x0D},                             // the cleared page
  };
  for (const auto& line : lines) {
    EXPECT_EQ(line.text, Row(line.row)) << "row " << line.row;
    EXPECT_EQ(line.attr, Attr(line.row, 1)) << "row " << line.row;
  }
  EXPECT_EQ(0x0D, Attr(1, 28));
  for (int row = 6; row <= 12; ++row) EXPECT_EQ(0x0E, Attr(row, 19)) << row;
  // The name is shown with all its 35 characters.
  EXPECT_EQ(0x0E, Attr(6, 53));
  EXPECT_EQ(0x0D, Attr(6, 54));
}

TEST_F(RecordEditorTest, PagingStopsAtTheFirstAndTheLastPlayer) {
  Run("1-");
  EXPECT_EQ("User Number:      1", Row(4));
  Run("1" + std::string(60, '+'));
  EXPECT_EQ("User Number:      50", Row(4));
  EXPECT_EQ("D. Location:      Chicago", Row(9));  // city 50 % 34 + 1
  // The number survives the way back to the menu.
  Run("1" + std::string(60, '+') + "?1-");
  EXPECT_EQ("User Number:      49", Row(4));
  EXPECT_EQ(kExitOk, Run("\r1" + std::string(60, '-') + "?Q"));
  EXPECT_TRUE(ShowsMainMenu());
}

TEST_F(RecordEditorTest, PlayerEditsWriteOneFieldEach) {
  const PlayerRecord before = Player(2);
  EXPECT_EQ(kExitOk, Run("1+b 250 \rC7.5\re  12\raMary Smith\rQQ"));
  PlayerRecord want = before;
  want.Troops = 250;
  want.Commandos = 8;
  want.Food = 12;
  want.Name = PadRight("Mary Smith", kPlayerNameWidth);
  EXPECT_EQ(want, Player(2));
  EXPECT_EQ("Joe Bloggs", TrimRight(Player(1).Name));
}

TEST_F(RecordEditorTest, PromptsStandBelowTheFields) {
  Run("1B25");
  EXPECT_EQ("", Row(20));
  EXPECT_EQ("How many troops now: 25", Row(21));
  EXPECT_EQ(0x0E, Attr(21, 1));
  EXPECT_EQ(0x0E, Attr(21, 22));
  EXPECT_EQ(20, console_.Page().cursor_row());
  EXPECT_EQ(23, console_.Page().cursor_column());
}

TEST_F(RecordEditorTest, RefusalsGoBackToTheMainMenuWritingNothing) {
  const std::string players = dir_.Read("player.dat");
  const std::string cities = dir_.Read("cityinfo.dat");
  const char* cases[] = {
      "1B\r",   "1C -1\r",   "1E\r",   "1A\r",   "1A \r", "1D0\r",
      "1D35\r", "1G-2\r",    "2A51\r", "2A\r",   "2B5\r", "2C11\r",
      "2D5\r",  "2D2\r-1\r", "2D\r",   "2E-3\r", "2F\r",
  };
  for (const char* keys : cases) {
    EXPECT_EQ(kExitFailed, Run(keys)) << keys;
    EXPECT_TRUE(ShowsMainMenu()) << keys;
  }
  EXPECT_EQ(players, dir_.Read("player.dat"));
  EXPECT_EQ(cities, dir_.Read("cityinfo.dat"));
}

TEST_F(RecordEditorTest, AReplyWithACommaIsAskedAgain) {
  Run("1B1,000\r");
  EXPECT_EQ("How many troops now: 1,000", Row(21));
  EXPECT_EQ("Redo from start", Row(22));
  EXPECT_EQ("How many troops now:", Row(23));
  EXPECT_EQ(kExitOk, Run("1B1,000\r1000\rQQ"));
  EXPECT_EQ(1000, Player(1).Troops);
}

TEST_F(RecordEditorTest, LocationScreen) {
  Run("1D");
  EXPECT_EQ("Location Editor", Row(1));
  EXPECT_EQ(0x01, Attr(1, 1));
  // One-digit numbers get a blank more: every name of a column starts in
  // the same place.
  EXPECT_EQ("  1 Seattle                   2 Portland", Row(2));
  EXPECT_EQ(" 11 Colorado Springs         12 Denver", Row(7));
  EXPECT_EQ(" 29 Nashville                30 Memphis", Row(16));
  EXPECT_EQ(" 33 Dallas                   34 Houston", Row(18));
  for (int row = 2; row <= 18; ++row) {
    EXPECT_EQ(' ', Char(row, 4)) << row;
    EXPECT_NE(' ', Char(row, 5)) << row;
    EXPECT_EQ(' ', Char(row, 28)) << row;
    EXPECT_EQ(' ', Char(row, 29)) << row;
    EXPECT_NE(' ', Char(row, 31)) << row;
    EXPECT_EQ(' ', Char(row, 32)) << row;
    EXPECT_NE(' ', Char(row, 33)) << row;
    EXPECT_EQ(0x04, Attr(row, 3)) << row;
    EXPECT_EQ(0x04, Attr(row, 33)) << row;
  }
  EXPECT_EQ("Old city: 2", Row(19));
  EXPECT_EQ(0x0A, Attr(19, 1));
  EXPECT_EQ("What is the new city:", Row(20));
  EXPECT_EQ(0x05, Attr(20, 1));

  EXPECT_EQ(kExitOk, Run("1D28\rQQ"));
  const PlayerRecord moved = Player(1);
  EXPECT_EQ(28, moved.CityNumber);
  EXPECT_EQ(PadRight("x", kSearchMapWidth), moved.SearchMap);
  EXPECT_EQ(100, moved.Troops);
}

TEST_F(RecordEditorTest, CityScreen) {
  Run("2");
  const struct {
    int row;
    const char* text;
    uint8_t attr;
  } lines[] = {
      {1, "                             The Morvane - City Editor", 0x0D},
      {4, "City:                 Seattle", 0x01},
      {5, "====================================", 0x0C},
      {6, "A. Controlled By:     Player # 7", 0x0A},
      {7, "B. CommPost X:        3", 0x0A},
      {8, "C. CommPost Y:        5", 0x0A},
      {9, "D. Base 1:            100", 0x0A},
      {10, "   Base 2:            200", 0x0A},
      {11, "   Base 3:            300", 0x0A},
      {12, "   Base 4:            400", 0x0A},
      {13, "E. Stored Food:       11", 0x0A},
      {14, "F. Stored Fuel:       22", 0x0A},
      {15, "====================================", 0x0C},
      {16, "Hit the letter of the one to change", 0x09},
      {17, "Press '+' for the next user", 0x0F},
      {18, "Press '-' for the previous user", 0x0F},
      {19, "Press 'J' to jump to a number", 0x0F},
      {20, "Hit any other KEY to return", 0x85},
  };
  for (const auto& line : lines) {
    EXPECT_EQ(line.text, Row(line.row)) << "row " << line.row;
    EXPECT_EQ(line.attr, Attr(line.row, 1)) << "row " << line.row;
  }
  EXPECT_EQ(0x0E, Attr(6, 23));
  EXPECT_EQ(0x0E, Attr(14, 22));

  Run("2+");
  EXPECT_EQ("City:                 Portland", Row(4));
  EXPECT_EQ("A. Controlled By:     Invaders", Row(6));
  Run("2-");
  EXPECT_EQ("City:                 Seattle", Row(4));
  Run("2" + std::string(40, '+'));
  EXPECT_EQ("City:                 Houston", Row(4));

  Run("2a");
  EXPECT_EQ("Invaders = 0", Row(21));
  EXPECT_EQ("No one! = 100", Row(22));
  EXPECT_EQ("Enter the new owner's number:", Row(23));
  EXPECT_EQ(0x0B, Attr(23, 1));
}

TEST_F(RecordEditorTest, CityEditsWriteOneFieldEach) {
  CityRecord want = City(2);
  EXPECT_EQ(kExitOk, Run("2+A100\rB4\rc9\rD3\r1234\rE77\rf88\rd4.4\r"
                         "Q"));
  want.Owner = 100;
  want.CommPostX = 4;
  want.CommPostY = 9;
  want.BaseTroops[2] = 1234;
  want.CacheFood = 77;
  want.CacheFuel = 88;
  EXPECT_EQ(want, City(2));
  EXPECT_EQ(7, City(1).Owner);

  Run("2+");
  EXPECT_EQ("A. Controlled By:     No One!", Row(6));
  EXPECT_EQ("   Base 3:            1234", Row(11));
}

TEST_F(RecordEditorTest, FuelSpiesJumpAndTheEmptyCityReply) {
  const PlayerRecord before = Player(2);
  EXPECT_EQ(kExitOk, Run("1+f 30\rG4\rD\rQQ"));
  PlayerRecord want = before;
  want.Fuel = 30;
  want.Spies = 4;
  EXPECT_EQ(want, Player(2)) << "Enter alone at the city writes nothing";
  // Enter alone at the city question comes back to the record.
  Run("1+D\r");
  EXPECT_EQ("User Number:      2", Row(4));

  const struct {
    const char* keys;
    int row;
    const char* text;
  } cases[] = {
      {"1J33\r", 4, "User Number:      33"},
      {"?1J50\r+", 20, "This is the last user."},
      {"?1J1\r-", 20, "This is the first user."},
      {"?1J51\r", 4, "User Number:      1"},
      {"?1J51\r", 20, "There is no user 51."},
      {"?1J\r", 4, "User Number:      1"},
      {"?2J33\r", 4, "City:                 Dallas"},
      {"?2J34\r+", 21, "This is the last city."},
      {"?2J0\r", 21, "There is no city 0."},
  };
  for (const auto& c : cases) {
    Run(c.keys);
    EXPECT_EQ(c.text, Row(c.row)) << c.keys;
  }
}

TEST_F(RecordEditorTest, FreeingASlotGivesItsHoldingsBackAndAsksFirst) {
  dir_.Write("morv.cfg",
             "DOOR.SYS\r\nBBS\r\nSam\r\nSysop\r\n40\r\n10\r\n"
             "bull.txt\r\n");
  CityRecord held = City(3);
  held.BaseHolder = {1, 2, 1, 0};
  held.CommPostHolder = 1;
  held.Owner = 1;
  std::string err;
  ASSERT_TRUE(files_.cities.Update(
      3, [&](CityRecord& c) { return (c = held, true); }, &err));
  const std::string players = dir_.Read("player.dat");

  Run("1XN");  // no: nothing changes
  EXPECT_EQ(players, dir_.Read("player.dat"));
  EXPECT_EQ(held, City(3));

  EXPECT_EQ(kExitOk, Run("1Xy?Q"));
  PlayerRecord freed;
  freed.Name = PadRight("x", kPlayerNameWidth);
  freed.Food = 40;
  freed.Fuel = 25;
  freed.Troops = 100;
  freed.Commandos = 100;
  freed.Spies = 2;
  freed.CityNumber = Player(1).CityNumber;
  EXPECT_EQ(freed, Player(1));
  CityRecord cleared = held;
  cleared.BaseHolder = {0, 2, 0, 0};
  cleared.CommPostHolder = 0;
  cleared.Owner = 0;
  EXPECT_EQ(cleared, City(3));
  EXPECT_EQ(7, City(1).Owner) << "player 7's city stays his";
  Run("1X");
  EXPECT_EQ("User 1 is a free slot already.", Row(20));
}

TEST_F(RecordEditorTest, FreeingWithoutTheStartingFoodWritesNothing) {
  const std::string players = dir_.Read("player.dat");
  Run("1XY");
  EXPECT_EQ(
      "The starting food cannot be read from morv.cfg; nothing was "
      "changed.",
      Row(20));
  EXPECT_EQ(players, dir_.Read("player.dat"));
}

TEST_F(RecordEditorTest, BringingBackAKilledPlayer) {
  std::string err;
  ASSERT_TRUE(files_.players.Update(
      1,
      [](PlayerRecord& p) {
        p.Troops = -1;
        p.SearchMap = PadRight("x", kSearchMapWidth);
        return true;
      },
      &err));
  PlayerRecord want = Player(1);
  Run("1RN");
  EXPECT_EQ(want, Player(1));
  EXPECT_EQ(kExitOk, Run("1RY?Q"));
  want.Troops = 100;
  EXPECT_EQ(want, Player(1));
  Run("1R");
  EXPECT_EQ("User 1 has not been killed.", Row(20));
  Run("?1+R");
  EXPECT_EQ("User 2 is a free slot.", Row(20));
}

// A node playing slot 1: another process holding the slot's lock, as a
// visit of the game holds it.
class PlayingNodeTest : public RecordEditorTest {
 protected:
  void SetUp() override {
    RecordEditorTest::SetUp();
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      platform::ByteLockFile locks(dir_.Path("morv.lck"), "morv.lck");
      const bool held = locks.TryLock(1, 3).ok();
      (void)!write(ready[1], held ? "y" : "n", 1);
      pause();
      _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(1, read(ready[0], &answer, 1));
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ('y', answer);
  }
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }
  pid_t child_ = -1;
};

TEST_F(PlayingNodeTest, ShowsTheNodeAndRefusesToFreeOrBringBack) {
  dir_.Write("morv.cfg", "a\r\nb\r\nc\r\nd\r\n40\r\n");
  Run("1");
  EXPECT_EQ("User Number:      1          Playing now on node 3", Row(4));
  EXPECT_EQ(0x0C, Attr(4, 30));
  Run("?1+");
  EXPECT_EQ("User Number:      2", Row(4)) << "only slot 1 is played";
  const std::string players = dir_.Read("player.dat");
  Run("?1X");
  EXPECT_EQ("User 1 is playing now on node 3; try again after the visit.",
            Row(20));
  EXPECT_EQ(players, dir_.Read("player.dat"));
  Run("?1R");
  EXPECT_EQ("User 1 has not been killed.", Row(20));
  // Once the node is gone, the slot is free to change.
  kill(child_, SIGKILL);
  waitpid(child_, nullptr, 0);
  child_ = -1;
  EXPECT_EQ(kExitOk, Run("?1XY?Q"));
  EXPECT_EQ("x", Trim(Player(1).Name));
}

TEST_F(RecordEditorTest, AFileDamagedWhileEditingStopsTheEditor) {
  const std::string players = dir_.Read("player.dat");
  dir_.Write("player.dat", players.substr(0, 571));
  EXPECT_EQ(kExitFailed, Run("1Q"));
  EXPECT_NE(std::string::npos,
            errors_.str().find("player.dat: the file holds 571"))
      << errors_.str();
  EXPECT_EQ(players.substr(0, 571), dir_.Read("player.dat"));
}

}  // namespace
}  // namespace morv::editor
