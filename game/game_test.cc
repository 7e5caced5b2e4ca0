// The game spine against a scripted door: log-in and slot choice, the score,
// the dialogs, the command loop's dispatch, and a whole visit from start-up
// to quitting with the data files checked afterwards.
#include "game/game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/text.h"
#include "tests/support/test_door.h"
#include "platform/dos_file.h"

namespace morv::game {
namespace {

namespace fs = std::filesystem;

// A fresh game in a temporary directory: 50 free slots with 50 food, 34
// cities held by the Invaders, the cities of the game and one news line.
class GameDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("morv_game_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
    fs::copy_file(fs::path(MORV_DATA_DIR) / "cities.dat", "cities.dat");
    WriteText("morv.cfg",
              "PCBOARD.SYS\r\nTest BBS\r\nSAM\r\nSYSOP\r\n50\r\n10\r\nbulletin.txt\r\n");
    WriteText("news.dat", "The Morvane is all set to play on its FIRST day active!\r\n");
    for (int n = 1; n <= kPlayerCount; ++n) {
      PlayerRecord p;
      p.Name = PadRight("x", kPlayerNameWidth);
      p.Food = 50;
      p.Fuel = 25;
      p.Troops = 100;
      p.Commandos = 100;
      p.Spies = 2;
      p.CityNumber = (n % kCityCount) + 1;
      PutPlayer(n, p);
    }
    for (int c = 1; c <= kCityCount; ++c) {
      CityRecord city;
      city.CommPostX = 3;
      city.CommPostY = 7;
      city.BaseTroops = {100, 200, 300, 400};
      PutCity(c, city);
    }
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  static void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  static std::string ReadText(const std::string& name) {
    return platform::ReadWholeFile(name).value_or("");
  }
  static void PutPlayer(int n, const PlayerRecord& p) {
    PlayerBytes bytes = EncodePlayer(p);
    ASSERT_TRUE(platform::WriteRecord(kPlayerFile, n, bytes).ok());
  }
  static PlayerRecord GetPlayer(int n) {
    PlayerBytes bytes{};
    EXPECT_TRUE(platform::ReadRecord(kPlayerFile, n, bytes).ok());
    return DecodePlayer(bytes);
  }
  static void PutCity(int c, const CityRecord& city) {
    CityBytes bytes = EncodeCity(city);
    ASSERT_TRUE(platform::WriteRecord(kCityInfoFile, c, bytes).ok());
  }
  static void Name(int n, const std::string& name) {
    PlayerRecord p = GetPlayer(n);
    p.Name = PadRight(name, kPlayerNameWidth);
    PutPlayer(n, p);
  }

  door::TestDoor t_;
  Game game_{t_.door};
  fs::path dir_, old_;
};

TEST_F(GameDir, NewPlayersTakeTheFirstFreeSlots) {
  t_.door.state.UserName = "ANN";
  game_.LoginPlayer();
  EXPECT_EQ(1, game_.state.PlayerNumber);
  EXPECT_EQ(PadRight("ANN", 35), GetPlayer(1).Name);
  EXPECT_EQ(50, game_.state.Player.Food);
  EXPECT_EQ(2, game_.state.Player.CityNumber);
  EXPECT_EQ("", t_.Row(1)) << "no greeting for a new player";

  Game second(t_.door);
  t_.door.state.UserName = "BOB";
  second.LoginPlayer();
  EXPECT_EQ(2, second.state.PlayerNumber);
}

TEST_F(GameDir, ReturningPlayerIsWelcomedUnlessAnEarlierSlotIsFree) {
  Name(3, "  x ");
  Name(7, "ANN");
  Name(1, "BOB");
  Name(2, "CAROL");
  t_.door.state.UserName = "ANN";
  game_.LoginPlayer();
  EXPECT_EQ(3, game_.state.PlayerNumber) << "the freed slot 3 comes first";
  EXPECT_EQ(PadRight("ANN", 35), GetPlayer(7).Name);

  Game again(t_.door);
  again.LoginPlayer();
  EXPECT_EQ(3, again.state.PlayerNumber);
  EXPECT_EQ("Welcome back!", t_.Row(1));
  EXPECT_EQ(0x0A, t_.Attr(1, 1));
}

TEST_F(GameDir, LongNameIsFoundAgain) {
  std::string long_name(40, 'L');
  t_.door.state.UserName = long_name;
  game_.LoginPlayer();
  EXPECT_EQ(std::string(35, 'L'), GetPlayer(1).Name);
  Game again(t_.door);
  again.LoginPlayer();
  EXPECT_EQ(1, again.state.PlayerNumber);
  EXPECT_EQ("Welcome back!", t_.Row(1));
}

TEST_F(GameDir, NameInOtherCaseIsAnotherPlayer) {
  Name(1, "Ann");
  t_.door.state.UserName = "ANN";
  game_.LoginPlayer();
  EXPECT_EQ(2, game_.state.PlayerNumber);
}

TEST_F(GameDir, FullRosterWritesNothing) {
  for (int n = 1; n <= kPlayerCount; ++n) Name(n, "P" + std::to_string(n));
  std::string before = ReadText(kPlayerFile);
  t_.door.state.UserName = "LATE";
  EXPECT_THROW(game_.LoginPlayer(), door::ProgramEnd);
  EXPECT_EQ("Sorry, all 50 spots are filled...let the SysOp know!", t_.Row(1));
  EXPECT_EQ(before, ReadText(kPlayerFile));
}

TEST_F(GameDir, WonGameIsAnnouncedAndNothingWritten) {
  Name(1, "over");
  Name(2, "WINNER");
  std::string before = ReadText(kPlayerFile);
  t_.door.state.UserName = "ANN";
  t_.console.TypeAfterWait("k");
  EXPECT_THROW(game_.LoginPlayer(), door::ProgramEnd);
  EXPECT_EQ(before, ReadText(kPlayerFile));
}

TEST_F(GameDir, ScoreCountsPostsCitiesAndCommandos) {
  for (int c : {4, 9, 12}) {
    CityRecord city;
    city.CommPostHolder = 5;
    city.Owner = c == 12 ? 3 : 5;
    PutCity(c, city);
  }
  PlayerRecord p = GetPlayer(5);
  p.Commandos = 40;
  p.Troops = 900;  // troops do not count
  p.CityNumber = 12;
  game_.state.Player = p;
  game_.state.PlayerNumber = 5;
  game_.state.City.Owner = 77;  // replaced by the file's copy
  game_.ComputeScore();
  EXPECT_FLOAT_EQ(155, game_.state.ComputedScore);
  EXPECT_EQ(3, game_.state.City.Owner);
}

TEST_F(GameDir, OwnerNamesOfTheCurrentCity) {
  Name(7, "SEVEN");
  struct {
    int owner;
    std::string want;
  } cases[] = {{0, "Invaders"}, {100, "No one!"}, {7, PadRight("SEVEN", 35)},
               {1, PadRight("ME", 35)}};
  for (const auto& c : cases) {
    CityRecord city;
    city.Owner = c.owner;
    PutCity(10, city);
    game_.state.PlayerNumber = 1;
    game_.state.Player = GetPlayer(1);
    game_.state.Player.Name = PadRight("ME", 35);
    game_.state.Player.CityNumber = 10;
    game_.LoadCurrentCity();
    EXPECT_EQ(c.want, game_.state.OwnerName) << c.owner;
    EXPECT_EQ(PadRight(c.owner == 7 ? "x" : "ME", 35), game_.state.Player.Name)
        << "reading another owner restores the file's copy of the player";
  }
}

TEST_F(GameDir, DamagedOwnerIsReportedNotShown) {
  CityRecord city;
  city.Owner = 77;
  PutCity(10, city);
  game_.state.Player.CityNumber = 10;
  try {
    game_.LoadCurrentCity();
    FAIL() << "owner 77 accepted";
  } catch (const door::RunError& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("cityinfo.dat"));
  }
  EXPECT_THROW(game_.CheckGameFiles(), door::RunError);
}

TEST_F(GameDir, ShortOrMissingFilesAreNamed) {
  struct {
    const char* file;
    int keep_bytes;  // -1 removes the file
  } cases[] = {{kPlayerFile, 571 * 49}, {kPlayerFile, -1},
               {kCityInfoFile, 56 * 33}, {kCitiesFile, -1}, {kCitiesFile, 40}};
  bool first = true;
  for (const auto& c : cases) {
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    if (c.keep_bytes < 0)
      fs::remove(c.file);
    else
      fs::resize_file(c.file, static_cast<uintmax_t>(c.keep_bytes));
    try {
      game_.CheckGameFiles();
      ADD_FAILURE() << c.file << " accepted";
    } catch (const door::RunError& e) {
      EXPECT_NE(std::string::npos, std::string(e.what()).find(c.file)) << e.what();
    }
  }
}

TEST_F(GameDir, AskYesNoTakesEnterAsYes) {
  struct {
    const char* key;
    const char* reply;
    const char* shown;
  } cases[] = {{"\r", "Y", " Yes"}, {"y", "Y", " Yes"}, {"n", "N", " No"},
               {"N", "N", " No"},   {"z", "Z", " No"}};
  for (const auto& c : cases) {
    door::TestDoor t;
    Game game(t.door);
    t.console.Type(c.key);
    game.AskYesNo("Quit?");
    EXPECT_EQ(c.reply, t.door.state.Reply) << c.key;
    EXPECT_EQ(std::string("Quit? [Y/n]") + c.shown, t.Row(1)) << c.key;
    EXPECT_EQ(0, t.door.state.EchoOff);
    EXPECT_EQ(0, t.door.state.UpperCaseInput);
  }
}

TEST_F(GameDir, MessageAreaOnlyWithAnsi) {
  t_.door.state.AnsiEnabled = 0;
  t_.door.PrintText("before", 0, 0, 7);
  game_.ClearMessageArea();
  t_.console.TypeAfterWait("k");
  game_.WaitForKey();
  EXPECT_EQ("before             Hit any <KEY> to continue...", t_.Row(1));
  EXPECT_EQ(0u, t_.console.pending_keys());

  t_.door.state.AnsiEnabled = 1;
  game_.ClearMessageArea();
  EXPECT_EQ(17, t_.door.CursorRow());
  EXPECT_EQ(2, t_.door.CursorColumn());
  EXPECT_EQ(0x01, t_.Attr(18, 40));
}

// Runs command passes until the visit ends.
void Passes(Game& game) {
  try {
    game.CommandLoop();
  } catch (const door::ProgramEnd&) {
  }
}

TEST_F(GameDir, CommandLoopDefaultsAndQuit) {
  t_.door.state.UserName = "ANN";
  game_.LoadCityList();
  game_.LoginPlayer();
  game_.LoadCurrentCity();
  // A key that is no command becomes the default, and Enter repeats it;
  // M fills the army; Q then N stays; Q then Y saves and leaves.
  t_.console.Type("z\rmqnqy");
  t_.door.state.ClosingLine1 = "Now sending ya back to:";
  Passes(game_);
  EXPECT_EQ("Q", game_.state.DefaultCommand);
  PlayerRecord saved = GetPlayer(1);
  EXPECT_EQ(100, saved.Food);
  EXPECT_EQ(1000, saved.Troops);
  EXPECT_EQ(1000, saved.Commandos);
  EXPECT_EQ(1000, saved.Score);
  bool prompt_with_z = false;
  for (int row = 1; row <= 23; ++row)
    prompt_with_z = prompt_with_z ||
                    t_.Row(row) == "Enter a command [a,c,d,h,i,l,n,p,q,r,s,u,v,x,=,?]: <Z>";
  EXPECT_TRUE(prompt_with_z);
}

TEST_F(GameDir, KeyboardTimeOutSavesThePlayer) {
  t_.door.state.UserName = "ANN";
  t_.door.state.RaiseOnCarrierLoss = 1;
  game_.LoadCityList();
  game_.LoginPlayer();
  game_.LoadCurrentCity();
  t_.console.Type("m");  // then nothing for 300 seconds
  try {
    game_.CommandLoop();
  } catch (const door::RunError& e) {
    EXPECT_THROW(game_.OnRunError(e), door::ProgramEnd);
  }
  PlayerRecord saved = GetPlayer(1);
  EXPECT_EQ(1000, saved.Commandos);
  EXPECT_EQ(1000, saved.Score);
}

TEST_F(GameDir, NoFoodEndsTheVisit) {
  PlayerRecord p = GetPlayer(1);
  p.Name = PadRight("ANN", 35);
  p.Food = 0;
  PutPlayer(1, p);
  t_.door.state.UserName = "ANN";
  game_.LoadCityList();
  game_.LoginPlayer();
  game_.LoadCurrentCity();
  Passes(game_);
  EXPECT_EQ(1, game_.state.Leaving);
  EXPECT_GE(t_.console.waited_ms(), 10000) << "the ten-second pause";
}

TEST_F(GameDir, KilledPlayerIsKilledAgain) {
  PlayerRecord p = GetPlayer(1);
  p.Name = PadRight("ANN", 35);
  p.Troops = -1;
  PutPlayer(1, p);
  t_.door.state.UserName = "ANN";
  game_.LoadCityList();
  game_.LoginPlayer();
  game_.LoadCurrentCity();
  t_.console.TypeAfterWait("k");
  Passes(game_);
  PlayerRecord saved = GetPlayer(1);
  EXPECT_EQ(-1, saved.Troops);
  EXPECT_EQ(0, saved.Score);
  EXPECT_EQ('x', saved.SearchMap[0]);
  EXPECT_NE(std::string::npos,
            ReadText(kNewsFile).find("ANN has blown it and been killed!\r\n"));
}

TEST_F(GameDir, StarToggleAndM) {
  game_.Dispatch("*");
  EXPECT_EQ(1, t_.door.state.AnsiEnabled);
  game_.Dispatch("*");
  EXPECT_EQ(0, t_.door.state.AnsiEnabled);
  t_.door.state.AnsiEnabled = 2;
  game_.Dispatch("*");
  EXPECT_EQ(1, t_.door.state.AnsiEnabled);
  EXPECT_EQ("", t_.Row(1));
}

TEST_F(GameDir, WholeVisitFromStartUpToQuit) {
  t_.console.Type("ann lee\rn\r");   // the console log-in
  t_.console.TypeAfterWait("k");    // the title's key
  t_.console.TypeAfterWait("n");    // did you hear the music?
  t_.console.TypeAfterWait("k");    // the news' key
  t_.console.TypeAfterWait("q");
  t_.console.TypeAfterWait("y");
  try {
    game_.RunGame("morv.cfg local");
  } catch (const door::ProgramEnd& end) {
    EXPECT_EQ(0, end.exit_code());
  }
  EXPECT_EQ("Now sending ya back to:\nTest BBS\n", t_.door.Farewell());
  PlayerRecord saved = GetPlayer(1);
  EXPECT_EQ(PadRight("ANN LEE", 35), saved.Name);
  EXPECT_EQ(100, saved.Score);
  EXPECT_EQ(FreshSearchMap(), saved.SearchMap);
  std::string news = ReadText(kNewsFile);
  EXPECT_NE(std::string::npos, news.find("At 12:00:"));
  EXPECT_NE(std::string::npos, news.find(" ANN LEE logged into the game...\r\n"));
}

TEST_F(GameDir, EmptyNameLeavesAtOnce) {
  t_.console.Type("\rn\r");
  EXPECT_THROW(game_.RunGame("MORV.CFG LOCAL"), door::ProgramEnd);
  EXPECT_EQ(PadRight("x", 35), GetPlayer(1).Name);
}

}  // namespace
}  // namespace morv::game
