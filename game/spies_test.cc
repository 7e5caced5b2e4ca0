// Spy missions: troops and supplies fetched from an owned city, and the
// refusals that cost no spy.
#include "game/spies.h"

#include <gtest/gtest.h>

#include "game/city_cache.h"
#include "game/records.h"
#include "tests/support/test_game.h"

namespace morv::game {
namespace {

class SpyTest : public GameTest {
 protected:
  // ANN in slot 1 stands in Portland (city 2) and owns Denver (city 12).
  void SetUp() override {
    Name(1, "ANN");
    CityRecord denver = GetCity(12);
    denver.Owner = 1;
    denver.CacheFood = 40;
    denver.CacheFuel = 300;
    denver.BaseTroops[1] = 300;
    PutCity(12, denver);
    LogIn("ANN");
    t_.door.ClearScreen();
  }
  bool Shows(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (t_.Row(row).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(SpyTest, RecallTroopsFromABase) {
  t_.console.Type("1Denver\r2300\r");
  SpyMission(game_);
  EXPECT_EQ(0u, t_.console.pending_keys());
  EXPECT_EQ(0, GetCity(12).BaseTroops[1]);
  EXPECT_EQ(400, game_.state.Player.Troops);
  EXPECT_EQ(1, game_.state.Player.Spies);
  EXPECT_EQ(1, GetPlayer(1).Spies);
  EXPECT_EQ(400, GetPlayer(1).Troops);
  EXPECT_EQ(GetCity(2), game_.state.City) << "the current city is read back";
  EXPECT_TRUE(Shows("Base 2 has  300 troops."));
  EXPECT_TRUE(Shows("All the troops show up ready to fight!"));
  EXPECT_EQ(50, game_.state.Player.Food) << "no food spent";
}

TEST_F(SpyTest, TextsOfTheMission) {
  t_.console.Type("1Denver\r4\r");  // base 4, then an empty amount
  SpyMission(game_);
  EXPECT_EQ("Do you wish to <1> Recall troops or <2> Gather supplies1",
            t_.Row(1));
  EXPECT_EQ(0x0B, t_.Attr(1, 1));
  EXPECT_EQ("Enter the city name EXACTLY as it appears from the <C> command.",
            t_.Row(2));
  EXPECT_EQ(0x0A, t_.Attr(2, 1));
  EXPECT_TRUE(Shows("What city do you want to get them from?"));
  EXPECT_TRUE(Shows("Base 1 has  100 troops."));
  EXPECT_TRUE(Shows("Base 4 has  400 troops."));
  EXPECT_EQ(2, game_.state.Player.Spies);
  EXPECT_EQ(400, GetCity(12).BaseTroops[3]);

  t_.door.ClearScreen();
  t_.console.Type("1Denver\r410\r");
  SpyMission(game_);
  EXPECT_TRUE(Shows("All the troops show up ready for action!"));
}

TEST_F(SpyTest, GatherSupplies) {
  t_.console.Type("2Denver\r140\r");
  SpyMission(game_);
  EXPECT_TRUE(Shows("This city has 40 in food."));
  EXPECT_TRUE(Shows("This city has 300 in fuel."));
  EXPECT_EQ(90, game_.state.Player.Food);
  EXPECT_EQ(0, GetCity(12).CacheFood);
  EXPECT_EQ(300, GetCity(12).CacheFuel);
  EXPECT_EQ(1, GetPlayer(1).Spies);
  EXPECT_EQ(90, GetPlayer(1).Food);

  t_.door.ClearScreen();
  t_.console.Type("2Denver\r212.5\r");  // a half rounds to the even 12
  SpyMission(game_);
  EXPECT_EQ(37, game_.state.Player.Fuel);
  EXPECT_EQ(288, GetCity(12).CacheFuel);
  EXPECT_EQ(0, game_.state.Player.Spies);
}

TEST_F(SpyTest, RefusalsCostNoSpy) {
  struct {
    const char* name;
    const char* keys;
    const char* message;
  } cases[] = {
      {"other letter case", "1denver\r", "That city doesn't exist!"},
      {"a trailing blank", "1Denver \r", "That city doesn't exist!"},
      {"not his city", "1Seattle\r", "You don't control this city!"},
      {"no mission", "3", ""},
      {"no base", "1Denver\r5", ""},
      {"more troops than the base", "1Denver\r1101\r", ""},
      {"negative troops", "1Denver\r1-5\r", ""},
      {"more food than the cache", "2Denver\r141\r", ""},
      {"negative fuel", "2Denver\r2-100\r", ""},
      {"no kind", "2Denver\r0", ""},
  };
  const std::string cities = ReadText(kCityInfoFile);
  for (const auto& c : cases) {
    t_.door.ClearScreen();
    t_.console.Type(c.keys);
    SpyMission(game_);
    EXPECT_EQ(0u, t_.console.pending_keys()) << c.name;
    EXPECT_EQ(2, game_.state.Player.Spies) << c.name;
    EXPECT_EQ(100, game_.state.Player.Troops) << c.name;
    EXPECT_EQ(50, game_.state.Player.Food) << c.name;
    EXPECT_EQ(cities, ReadText(kCityInfoFile)) << c.name;
    if (*c.message) {
      EXPECT_TRUE(Shows(c.message)) << c.name;
    }
  }
}

TEST_F(SpyTest, NoSpiesNoMission) {
  game_.state.Player.Spies = 0;
  SpyMission(game_);
  EXPECT_EQ("You have no spies available!", t_.Row(1));
  EXPECT_EQ(0x0C, t_.Attr(1, 1));
}

// In the full-screen display the mission's screen is drawn over once it
// ends: a message stays until a key is pressed, and a mission given up
// without one waits for nothing.
TEST_F(SpyTest, FullScreenMessagesWaitForAKey) {
  struct Case {
    int spies;
    std::string typed;
    std::string message;  // "" when nothing waits
  } cases[] = {
      {0, "", "You have no spies available!"},
      {2, "1Nowhere\r", "That city doesn't exist!"},
      {2, "1Portland\r", "You don't control this city!"},
      {2, "1Denver\r2300\r", "All the troops show up ready to fight!"},
      {2, "3", ""},
      {2, "2Denver\r110\r", ""},  // supplies taken without a word
  };
  t_.door.state.Call.AnsiEnabled = 1;
  t_.door.state.RaiseOnCarrierLoss = 1;
  for (const Case& c : cases) {
    game_.state.Player.Spies = c.spies;
    t_.door.ClearScreen();
    t_.console.Type(c.typed);
    if (c.message.empty()) {
      SpyMission(game_);
      EXPECT_EQ(0u, t_.console.pending_keys()) << c.typed;
      continue;
    }
    // Without the key the call ends at the wait, the message in view.
    EXPECT_THROW(SpyMission(game_), door::RunError) << c.typed;
    EXPECT_TRUE(Shows(c.message)) << c.typed;
    EXPECT_TRUE(Shows("Hit any <KEY> to continue...")) << c.typed;
  }
}

TEST_F(SpyTest, MissionToTheCurrentCityShowsAtOnce) {
  CityRecord here = GetCity(2);
  here.Owner = 1;
  here.CacheFood = 10;
  PutCity(2, here);
  RereadCurrentCity(game_);
  t_.console.Type("2Portland\r14\r");
  SpyMission(game_);
  EXPECT_EQ(6, game_.state.City.CacheFood);
  EXPECT_EQ(6, GetCity(2).CacheFood);
  EXPECT_EQ(54, game_.state.Player.Food);
}

TEST_F(SpyTest, CityLostSinceItWasReadIsNotWritten) {
  // The city changes hands in the file after the mission looked at it: the
  // locked change reads it again and refuses.
  int done = 0;
  CityRecord denver = GetCity(12);
  EXPECT_EQ(CityChange::kDone, ChangeOwnedCity(game_, 12, [&](CityRecord& c) {
              return ++done, c.CacheFood > 0;
            }));
  denver.Owner = 100;
  PutCity(12, denver);
  EXPECT_EQ(CityChange::kNotOwned,
            ChangeOwnedCity(game_, 12, [&](CityRecord& c) {
              c.CacheFood = 0;
              return true;
            }));
  EXPECT_EQ(40, GetCity(12).CacheFood);
  EXPECT_EQ(1, done);
}

}  // namespace
}  // namespace morv::game
