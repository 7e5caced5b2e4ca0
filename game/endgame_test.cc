// The messenger, the headquarters won and lost, the won game for every
// later caller, and the death of an army.
#include "game/endgame.h"

#include <gtest/gtest.h>

#include "common/text.h"
#include "game/login.h"
#include "game/records.h"
#include "game/run_game.h"
#include "tests/support/test_game.h"

namespace morv::game {
namespace {

class EndgameTest : public GameTest {
 protected:
  // ANN in slot 5, in Los Angeles (city 5).
  void SetUp() override {
    Name(5, "ANN");
    PlayerRecord p = GetPlayer(5);
    p.CityNumber = 5;
    PutPlayer(5, p);
    Name(1, "FIRST");
    Name(2, "SECOND");
    Name(3, "THIRD");
    Name(4, "FOURTH");
    LogIn("ANN");
    ASSERT_EQ(5, game_.state.PlayerNumber);
    t_.door.ClearScreen();
  }
  // On the screen, or sent to a remote caller (the scoreboard at the end
  // of a visit clears the screen).
  bool Shows(const std::string& text) {
    if (t_.line.sent.find(text) != std::string::npos) return true;
    for (int row = 1; row <= 25; ++row)
      if (t_.Row(row).find(text) != std::string::npos) return true;
    return false;
  }
  // The draws of a door seeded as this one.
  static std::pair<int, int> Draws(uint64_t seed) {
    door::TestDoor other;
    other.SeedRandom(seed);
    int city = other.door.RandomNumber(1, 35);
    int forces = other.door.RandomNumber(1000, 2000);
    return {city, forces};
  }
  void Army(int troops, int commandos, int hq_forces) {
    game_.state.Player.Troops = troops;
    game_.state.Player.Commandos = commandos;
    game_.state.Player.HqCity = 5;
    game_.state.Player.HqForces = hq_forces;
    SavePlayer(game_);
  }
};

TEST_F(EndgameTest, MessengerDrawsTheCityThenTheForcesAndSavesThem) {
  t_.SeedRandom(77);
  auto [city, forces] = Draws(77);
  MessengerEvent(game_);
  EXPECT_EQ(city, game_.state.Player.HqCity);
  EXPECT_EQ(forces, game_.state.Player.HqForces);
  EXPECT_GE(forces, 1000);
  EXPECT_LE(forces, 1999);
  EXPECT_EQ(city, GetPlayer(5).HqCity);
  EXPECT_EQ(forces, GetPlayer(5).HqForces);
  EXPECT_EQ("A dark messenger shows up at your camp one night...", t_.Row(3));
  EXPECT_EQ(0x02, t_.Attr(3, 1));
  EXPECT_EQ("He whispers " + game_.state.Cities.CityName(city) +
                " and then disappears in to the night's mist.",
            t_.Row(9));
  EXPECT_EQ(0x03, t_.Attr(9, 1));
  EXPECT_EQ("The time has come to destroy the Invader's Stronghold!",
            t_.Row(15));
  EXPECT_GE(t_.console.waited_ms(), 2000);
}

TEST_F(EndgameTest, MessengerComesAfterTwentyCountedCitiesAndLeadsIntoTheHq) {
  // A seed whose city is the one the player stands in.
  uint64_t seed = 1;
  while (Draws(seed).first != 5) ++seed;
  t_.SeedRandom(seed);
  game_.state.ControlledCities = 20;
  t_.MakeRemote(0);
  t_.console.Type("N\rqy");
  t_.console.TypeAfterWait("k");  // the scoreboard
  Passes();
  EXPECT_EQ(5, GetPlayer(5).HqCity);
  EXPECT_TRUE(Shows("You have safely arrived in the HQ-City of Los Angeles."));
  EXPECT_TRUE(Shows("Should we attack?N"));
}

TEST_F(EndgameTest, NoMessengerBeforeTheCount) {
  game_.state.ControlledCities = 19;
  t_.console.Type("qy");
  Passes();
  EXPECT_EQ(0, GetPlayer(5).HqCity);
}

TEST_F(EndgameTest, RefusedAttackIsAskedAgainEveryPass) {
  Army(100, 100, 1500);
  game_.state.ControlledCities = 20;
  t_.MakeRemote(0);
  t_.console.Type(
      "N\r"
      "z"
      "n\r"
      "z"
      "\r"
      "qy");
  t_.console.TypeAfterWait("k");  // the scoreboard
  Passes();
  int asked = 0;
  for (size_t at = 0;
       (at = t_.line.sent.find("Should we attack?", at)) != std::string::npos;
       ++at)
    ++asked;
  EXPECT_EQ(3, asked) << "asked at each of three passes";
  EXPECT_TRUE(
      Shows("Your scouts report there are  1500 Invader forces here.\r\n"));
  EXPECT_EQ(100, GetPlayer(5).Troops);
}

TEST_F(EndgameTest, ClearsTheMessageAreaFirst) {
  Army(100, 100, 1500);
  t_.door.state.Call.AnsiEnabled = 1;
  t_.door.MoveCursor(3, 40);
  t_.console.Type("N\r");
  HqArrival(game_);
  EXPECT_EQ(" You have safely arrived in the HQ-City of Los Angeles.",
            t_.Row(17));
  EXPECT_EQ(0x0D, t_.Attr(17, 2));
  EXPECT_EQ(" Your scouts report there are  1500 Invader forces here.",
            t_.Row(18));
  EXPECT_EQ(0x0E, t_.Attr(18, 2));
  EXPECT_EQ(" Should we attack?", t_.Row(19).substr(0, 18));
  EXPECT_EQ("", t_.Row(3));
}

TEST_F(EndgameTest, TieWinsTheGameForEverybody) {
  // 900 troops and 200 commandos: 900 + 1000 = 1900.
  CityRecord owned = GetCity(9);
  owned.Owner = 5;
  owned.CommPostHolder = 5;
  PutCity(9, owned);
  Army(900, 200, 1900);
  const PlayerRecord before = GetPlayer(5);
  t_.MakeRemote(0);  // the line keeps every text the screen loses
  t_.console.Type("y\r");
  t_.console.TypeAfterWait("k");
  EXPECT_THROW(HqArrival(game_), door::ProgramEnd);
  EXPECT_EQ(1, game_.state.Leaving);
  PlayerRecord one = GetPlayer(1);
  EXPECT_EQ(PadRight("over", 35), one.Name);
  EXPECT_EQ(900, one.Troops);
  EXPECT_EQ(5, one.HqCity);
  EXPECT_EQ(10000 + 5 + 50 + 200, one.Score);
  EXPECT_EQ(PadRight("ANN", 35), GetPlayer(2).Name);
  EXPECT_EQ(before, GetPlayer(5)) << "the winner's own record is not written";
  const std::string& sent = t_.line.sent;
  size_t quiet = sent.find("The Invaders HQ suddenly gets VERY quiet...");
  size_t won = sent.find("You have WON -");
  size_t title = sent.find("                             THE MORVANE!");
  EXPECT_NE(std::string::npos, quiet);
  EXPECT_NE(std::string::npos,
            sent.find("of your forces manage to dive for cover.  Guess what?"));
  EXPECT_LT(quiet, won);
  EXPECT_LT(won, title);
  EXPECT_NE(std::string::npos, title);
  EXPECT_GE(t_.console.waited_ms(), 5000);

  // Every later caller is told, and nothing is written.
  const std::string players = ReadText(kPlayerFile);
  door::TestDoor later;
  Game next(later.door, dir_.path().string());
  later.door.state.Call.Caller.UserName = "BOB";
  later.MakeRemote(0);
  later.console.TypeAfterWait("k");
  EXPECT_THROW(LoginPlayer(next), door::ProgramEnd);
  std::string told = later.line.sent;
  for (const char* line :
       {"Well, it would seem ANN has beaten the Invaders!\r\n\r\n\r\n",
        "Congrats to ANN's incredible intellect, charisma, and LUCK!",
        "Please contact this BBS's SysOp to restart the game...",
        "Thanks for playing, hope you have better fortune in the next round "
        "of-",
        "                             THE MORVANE\r\n"})
    EXPECT_NE(std::string::npos, told.find(line)) << line;
  EXPECT_EQ(players, ReadText(kPlayerFile));
}

TEST_F(EndgameTest, RecordsOneAndTwoAreKeptOnceTheGameIsWon) {
  // FIRST (slot 1) and SECOND (slot 2) are still playing when ANN wins.
  door::TestDoor t1, t2;
  Game first(t1.door, dir_.path().string()),
      second(t2.door, dir_.path().string());
  t1.door.state.Call.Caller.UserName = "FIRST";
  LoginPlayer(first);
  t2.door.state.Call.Caller.UserName = "SECOND";
  LoginPlayer(second);
  Army(2000, 100, 1000);
  ASSERT_TRUE(RecordVictory(game_));
  const std::string players = ReadText(kPlayerFile);
  first.state.Player.Food = 1;
  first.state.Player.SearchMap = FreshSearchMap();
  SavePlayer(first);
  second.state.Player.Name = PadRight("SECOND", 35);
  second.state.Player.Troops = 7;
  SavePlayer(second);
  EXPECT_EQ(players, ReadText(kPlayerFile));
  EXPECT_TRUE(GameIsWon(game_));

  // A second victory does not replace the first.
  second.state.Player.Troops = 5000;
  EXPECT_FALSE(RecordVictory(second));
  EXPECT_EQ(players, ReadText(kPlayerFile));
}

TEST_F(EndgameTest, LostAttackLeavesNoTroopsAndTheNextPassKills) {
  Army(899, 200, 1900);
  t_.console.Type("Y\r");
  t_.console.TypeAfterWait("kk");
  HqArrival(game_);
  EXPECT_EQ(0, game_.state.Player.Troops);
  EXPECT_EQ(0, GetPlayer(5).Troops) << "saved at once";
  EXPECT_EQ(PadRight("FIRST", 35), GetPlayer(1).Name);
  t_.console.TypeAfterWait("k");
  Passes();
  PlayerRecord dead = GetPlayer(5);
  EXPECT_EQ(-1, dead.Troops);
  EXPECT_EQ(0, dead.Score);
}

TEST_F(EndgameTest, NoCommandosIsDeathToo) {
  game_.state.Player.Commandos = 0;
  game_.state.Player.Troops = 500;
  t_.MakeRemote(0);
  t_.console.TypeAfterWait("kk");
  Passes();
  EXPECT_TRUE(Shows(
      "Sorry, but you seem to have lost all your forces...\r\n\r\n"
      "This means you have no one to protect you as the Invaders sneak into "
      "camp and   grab you!\r\n\r\n\r\n"
      "Perhaps if you call tomorrow the Invaders will have let you go, but "
      "only "
      "after\r\n"
      "forcing you to start all over....HAVE A NICE DAY AND THANKS FOR "
      "PLAYING!"));
  PlayerRecord dead = GetPlayer(5);
  EXPECT_EQ(-1, dead.Troops);
  EXPECT_EQ(0, dead.Score);
  EXPECT_EQ(PadRight("x", 500), dead.SearchMap);
  EXPECT_NE(std::string::npos,
            ReadText(kNewsFile).find("ANN has blown it and been killed!\r\n"));
}

}  // namespace
}  // namespace morv::game
