// The game spine against a scripted door: log-in and slot choice, the score,
// the dialogs, the command loop's dispatch, and a whole visit from start-up
// to quitting with the data files checked afterwards.
#include "game/game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "common/text.h"
#include "game/dialogs.h"
#include "game/login.h"
#include "game/records.h"
#include "game/run_game.h"
#include "platform/dos_file.h"
#include "tests/support/test_game.h"

namespace morv::game {
namespace {

namespace fs = std::filesystem;

TEST_F(GameTest, NewPlayersTakeTheFirstFreeSlots) {
  t_.door.state.Call.Caller.UserName = "ANN";
  LoginPlayer(game_);
  EXPECT_EQ(1, game_.state.PlayerNumber);
  EXPECT_EQ(PadRight("ANN", 35), GetPlayer(1).Name);
  EXPECT_EQ(50, game_.state.Player.Food);
  EXPECT_EQ(2, game_.state.Player.CityNumber);
  EXPECT_EQ("", t_.Row(1)) << "no greeting for a new player";

  Game second(t_.door, dir_.path().string());
  t_.door.state.Call.Caller.UserName = "BOB";
  LoginPlayer(second);
  EXPECT_EQ(2, second.state.PlayerNumber);
}

TEST_F(GameTest, ReturningPlayerIsWelcomedUnlessAnEarlierSlotIsFree) {
  Name(3, "  x ");
  Name(7, "ANN");
  Name(1, "BOB");
  Name(2, "CAROL");
  t_.door.state.Call.Caller.UserName = "ANN";
  LoginPlayer(game_);
  EXPECT_EQ(3, game_.state.PlayerNumber) << "the freed slot 3 comes first";
  EXPECT_EQ(PadRight("ANN", 35), GetPlayer(7).Name);

  Game again(t_.door, dir_.path().string());
  LoginPlayer(again);
  EXPECT_EQ(3, again.state.PlayerNumber);
  EXPECT_EQ("Welcome back!", t_.Row(1));
  EXPECT_EQ(0x0A, t_.Attr(1, 1));
}

TEST_F(GameTest, LongNameIsFoundAgain) {
  std::string long_name(40, 'L');
  t_.door.state.Call.Caller.UserName = long_name;
  LoginPlayer(game_);
  EXPECT_EQ(std::string(35, 'L'), GetPlayer(1).Name);
  Game again(t_.door, dir_.path().string());
  LoginPlayer(again);
  EXPECT_EQ(1, again.state.PlayerNumber);
  EXPECT_EQ("Welcome back!", t_.Row(1));
}

TEST_F(GameTest, NameInOtherCaseIsTheSamePlayer) {
  Name(1, "Captain Zap");
  t_.door.state.Call.Caller.UserName = "CAPTAIN ZAP";
  LoginPlayer(game_);
  EXPECT_EQ(1, game_.state.PlayerNumber);
  EXPECT_EQ("Welcome back!", t_.Row(1));
}

TEST_F(GameTest, FullRosterWritesNothing) {
  for (int n = 1; n <= kPlayerCount; ++n) Name(n, "P" + std::to_string(n));
  std::string before = ReadText(kPlayerFile);
  t_.door.state.Call.Caller.UserName = "LATE";
  EXPECT_THROW(LoginPlayer(game_), door::ProgramEnd);
  EXPECT_EQ("Sorry, all 50 spots are filled...let the SysOp know!", t_.Row(1));
  EXPECT_EQ(before, ReadText(kPlayerFile));
}

TEST_F(GameTest, WonGameIsAnnouncedAndNothingWritten) {
  Name(1, "over");
  Name(2, "WINNER");
  std::string before = ReadText(kPlayerFile);
  t_.door.state.Call.Caller.UserName = "ANN";
  t_.console.TypeAfterWait("k");
  EXPECT_THROW(LoginPlayer(game_), door::ProgramEnd);
  EXPECT_EQ(before, ReadText(kPlayerFile));
}

TEST_F(GameTest, ScoreCountsPostsCitiesAndCommandos) {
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
  ComputeScore(game_);
  EXPECT_FLOAT_EQ(155, game_.state.ComputedScore);
  EXPECT_EQ(3, game_.state.City.Owner);
}

TEST_F(GameTest, OwnerNamesOfTheCurrentCity) {
  Name(7, "SEVEN");
  struct {
    int owner;
    std::string want;
  } cases[] = {{0, "Invaders"},
               {100, "No one!"},
               {7, PadRight("SEVEN", 35)},
               {1, PadRight("ME", 35)}};
  for (const auto& c : cases) {
    CityRecord city;
    city.Owner = c.owner;
    PutCity(10, city);
    game_.state.PlayerNumber = 1;
    game_.state.Player = GetPlayer(1);
    game_.state.Player.Name = PadRight("ME", 35);
    game_.state.Player.CityNumber = 10;
    LoadCurrentCity(game_);
    EXPECT_EQ(c.want, game_.state.OwnerName) << c.owner;
    EXPECT_EQ(PadRight("ME", 35), game_.state.Player.Name)
        << "reading another owner keeps the player as he stands";
  }
}

TEST_F(GameTest, SavesKeepWhatAnotherNodeChanged) {
  // Two visits in city 2: A takes the post and saves; B, who read the city
  // before, changes nothing in it and quits: the post stays A's. B's own
  // change (the cache) and A's both stand.
  Name(1, "ANN");
  Name(2, "BOB");
  PlayerRecord bob = GetPlayer(2);
  bob.CityNumber = 2;
  PutPlayer(2, bob);
  LogIn("ANN");
  door::TestDoor other;
  Game b(other.door, dir_.path().string());
  other.door.state.Call.Caller.UserName = "BOB";
  LoadCityList(b);
  LoginPlayer(b);
  LoadCurrentCity(b);
  ASSERT_EQ(game_.state.Player.CityNumber, b.state.Player.CityNumber);

  game_.state.City.CommPostHolder = 1;
  SaveCurrentCity(game_);
  b.state.City.CacheFood = 7;
  SaveCurrentCity(b);
  EXPECT_EQ(1, GetCity(2).CommPostHolder);
  EXPECT_EQ(7, GetCity(2).CacheFood);
  EXPECT_EQ(1, b.state.City.CommPostHolder) << "B now holds the fresh record";

  // A save with nothing changed writes nothing, even over a newer record.
  CityRecord edited = GetCity(2);
  edited.BaseTroops[0] = 999;
  PutCity(2, edited);
  SaveCurrentCity(game_);
  EXPECT_EQ(999, GetCity(2).BaseTroops[0]);

  // The player record likewise: the sysop's change to the troops survives
  // a save of the food.
  PlayerRecord sysop = GetPlayer(1);
  sysop.Troops = 555;
  PutPlayer(1, sysop);
  game_.state.Player.Food = 9;
  SavePlayer(game_);
  EXPECT_EQ(555, GetPlayer(1).Troops);
  EXPECT_EQ(9, GetPlayer(1).Food);
  EXPECT_EQ(555, game_.state.Player.Troops);
}

TEST_F(GameTest, DamagedOwnerIsReportedNotShown) {
  CityRecord city;
  city.Owner = 77;
  PutCity(10, city);
  game_.state.Player.CityNumber = 10;
  try {
    LoadCurrentCity(game_);
    FAIL() << "owner 77 accepted";
  } catch (const door::RunError& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("cityinfo.dat"));
  }
  EXPECT_THROW(CheckGameFiles(game_), door::RunError);
}

TEST_F(GameTest, ShortOrMissingFilesAreNamed) {
  struct {
    const char* file;
    int keep_bytes;  // -1 removes the file
  } cases[] = {{kPlayerFile, 571 * 49},
               {kPlayerFile, -1},
               {kCityInfoFile, 56 * 33},
               {kCitiesFile, -1},
               {kCitiesFile, 40}};
  const std::string files[] = {kPlayerFile, kCityInfoFile, kCitiesFile};
  std::map<std::string, std::string> originals;
  for (const std::string& f : files) originals[f] = ReadText(f);
  for (const auto& c : cases) {
    for (const auto& [name, bytes] : originals) WriteText(name, bytes);
    if (c.keep_bytes < 0)
      fs::remove(PathOf(c.file));
    else
      fs::resize_file(PathOf(c.file), static_cast<uintmax_t>(c.keep_bytes));
    try {
      CheckGameFiles(game_);
      ADD_FAILURE() << c.file << " accepted";
    } catch (const door::RunError& e) {
      EXPECT_NE(std::string::npos, std::string(e.what()).find(c.file))
          << e.what();
    }
  }
}

TEST_F(GameTest, AskYesNoTakesEnterAsYes) {
  struct {
    const char* key;
    bool yes;
    const char* shown;
  } cases[] = {{"\r", true, " Yes"},
               {"y", true, " Yes"},
               {"n", false, " No"},
               {"N", false, " No"},
               {"z", false, " No"}};
  for (const auto& c : cases) {
    door::TestDoor t;
    Game game(t.door, dir_.path().string());
    t.console.Type(c.key);
    EXPECT_EQ(c.yes, AskYesNo(game, "Quit?")) << c.key;
    EXPECT_EQ(std::string("Quit? [Y/n]") + c.shown, t.Row(1)) << c.key;
    // The next prompt reads as its own mode says: echoed, as typed.
    t.console.Type("ab\r");
    EXPECT_EQ("ab", AskLine(game, "Name?", 0, 7)) << c.key;
    EXPECT_EQ("Name?ab", t.Row(2)) << c.key;
  }
}

TEST_F(GameTest, MessageAreaOnlyWithAnsi) {
  t_.door.state.Call.AnsiEnabled = 0;
  t_.door.PrintText("before", 0, 0, 7);
  ClearMessageArea(game_);
  t_.console.TypeAfterWait("k");
  WaitForKey(game_);
  EXPECT_EQ("before             Hit any <KEY> to continue...", t_.Row(1));
  EXPECT_EQ(0u, t_.console.pending_keys());

  t_.door.state.Call.AnsiEnabled = 1;
  ClearMessageArea(game_);
  EXPECT_EQ(17, t_.CursorRow());
  EXPECT_EQ(2, t_.CursorColumn());
  EXPECT_EQ(0x01, t_.Attr(18, 40));
}

TEST_F(GameTest, CommandLoopDefaultsAndQuit) {
  t_.door.state.Call.Caller.UserName = "ANN";
  LoadCityList(game_);
  LoginPlayer(game_);
  LoadCurrentCity(game_);
  // A key that is no command becomes the default, and Enter repeats it;
  // M fills the army; Q then N stays; Q then Y saves and leaves, past the
  // scoreboard's key.
  t_.console.Type("z\r");
  CommandPass(game_);
  CommandPass(game_);
  bool prompt_with_z = false;
  for (int row = 1; row <= 23; ++row)
    prompt_with_z =
        prompt_with_z ||
        t_.Row(row) == "Enter a command [a,c,d,h,i,l,n,p,q,r,s,u,v,x,=,?]: <Z>";
  EXPECT_TRUE(prompt_with_z);
  t_.console.Type("mqnqy ");
  t_.door.state.ClosingLine1 = "Now sending ya back to:";
  Passes();
  EXPECT_EQ("Q", game_.state.DefaultCommand);
  PlayerRecord saved = GetPlayer(1);
  EXPECT_EQ(100, saved.Food);
  EXPECT_EQ(1000, saved.Troops);
  EXPECT_EQ(1000, saved.Commandos);
  EXPECT_EQ(1000, saved.Score);
}

TEST_F(GameTest, KeyboardTimeOutSavesThePlayer) {
  t_.door.state.Call.Caller.UserName = "ANN";
  t_.door.state.RaiseOnCarrierLoss = 1;
  LoadCityList(game_);
  LoginPlayer(game_);
  LoadCurrentCity(game_);
  t_.console.Type("m");  // then nothing for 300 seconds
  try {
    CommandLoop(game_);
  } catch (const door::RunError& e) {
    EXPECT_THROW(OnRunError(game_, e), door::ProgramEnd);
  }
  PlayerRecord saved = GetPlayer(1);
  EXPECT_EQ(1000, saved.Commandos);
  EXPECT_EQ(1000, saved.Score);
}

TEST_F(GameTest, NoFoodEndsTheVisit) {
  PlayerRecord p = GetPlayer(1);
  p.Name = PadRight("ANN", 35);
  p.Food = 0;
  PutPlayer(1, p);
  t_.door.state.Call.Caller.UserName = "ANN";
  LoadCityList(game_);
  LoginPlayer(game_);
  LoadCurrentCity(game_);
  t_.door.state.ConfigurationLines = {
      "PCBOARD.SYS", "Test BBS", "SAM", "SYSOP", "50", "10", "bulletin.txt"};
  t_.door.state.Call.AnsiEnabled = 1;
  t_.MakeRemote(1);
  Passes();
  EXPECT_EQ(1, game_.state.Leaving);
  EXPECT_GE(t_.console.waited_ms(), 10000) << "the ten-second pause";
  const std::string& sent = t_.line.sent;
  const size_t over =
      sent.find("\x1b[17;2f\x1b[1;37;40mGame is over for today!\r\n");
  const size_t back = sent.find(
      "\x1b[18;2f\x1b[1;32;40mYour supply train brings  10 points of food "
      "after midnight.");
  ASSERT_NE(std::string::npos, over) << sent;
  EXPECT_LT(over, back);
  EXPECT_NE(std::string::npos, back);
}

TEST_F(GameTest, KilledPlayerIsKilledAgain) {
  PlayerRecord p = GetPlayer(1);
  p.Name = PadRight("ANN", 35);
  p.Troops = -1;
  PutPlayer(1, p);
  t_.door.state.Call.Caller.UserName = "ANN";
  LoadCityList(game_);
  LoginPlayer(game_);
  LoadCurrentCity(game_);
  t_.console.TypeAfterWait("k");
  Passes();
  PlayerRecord saved = GetPlayer(1);
  EXPECT_EQ(-1, saved.Troops);
  EXPECT_EQ(0, saved.Score);
  EXPECT_EQ('x', saved.SearchMap[0]);
  EXPECT_NE(std::string::npos,
            ReadText(kNewsFile).find("ANN has blown it and been killed!\r\n"));
}

TEST_F(GameTest, StarToggleAndM) {
  dir_.CopyDataFile("MORVG");
  Dispatch(game_, "*");
  EXPECT_EQ(1, t_.door.state.Call.AnsiEnabled);
  Dispatch(game_, "*");
  EXPECT_EQ(0, t_.door.state.Call.AnsiEnabled);
  t_.door.state.Call.AnsiEnabled = 2;
  Dispatch(game_, "*");
  EXPECT_EQ(1, t_.door.state.Call.AnsiEnabled);
  // The redraw shows the frame and nothing else.
  EXPECT_EQ(std::string::npos, t_.Row(1).find("not found")) << t_.Row(1);
  EXPECT_EQ(std::string(76, ' '), t_.Row(18).substr(1, 76));
}

TEST_F(GameTest, WholeVisitFromStartUpToQuit) {
  t_.console.Type("ann lee\rn\r");  // the console log-in
  t_.console.TypeAfterWait("k");    // the title's key
  t_.console.TypeAfterWait("n");    // did you hear the music?
  t_.console.TypeAfterWait("k");    // the news' key
  t_.console.TypeAfterWait("q");
  t_.console.TypeAfterWait("y");
  try {
    game_.RunGame(PathOf("morv.cfg") + " local");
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
  EXPECT_NE(std::string::npos,
            news.find(" ANN LEE logged into the game...\r\n"));
}

TEST_F(GameTest, EmptyNameLeavesAtOnce) {
  t_.console.Type("\rn\r");
  EXPECT_THROW(game_.RunGame(PathOf("MORV.CFG") + " LOCAL"), door::ProgramEnd);
  EXPECT_EQ(PadRight("x", 35), GetPlayer(1).Name);
}

}  // namespace
}  // namespace morv::game
