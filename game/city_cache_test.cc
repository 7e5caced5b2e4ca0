// The U command: food and fuel in the cache, troops in the bases, and the
// refusals that keep every side from going below nothing.
#include "game/city_cache.h"

#include <gtest/gtest.h>

#include "common/text.h"
#include "game/records.h"
#include "tests/support/test_game.h"

namespace morv::game {
namespace {

class CacheTest : public GameTest {
 protected:
  // ANN in slot 1 owns Portland (city 2), where she stands.
  void SetUp() override {
    Name(1, "ANN");
    CityRecord city = GetCity(2);
    city.BaseHolder = {1, 1, 1, 1};
    city.CommPostHolder = 1;
    city.Owner = 1;
    PutCity(2, city);
    LogIn("ANN");
    t_.door.ClearScreen();
  }
  void Stock(int32_t food, int32_t fuel) {
    CityRecord city = GetCity(2);
    city.CacheFood = food;
    city.CacheFuel = fuel;
    PutCity(2, city);
    RereadCurrentCity(game_);
  }
  // Whether a row of the screen reads `text`.
  bool Shows(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
      if (t_.Row(row).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(CacheTest, OnlyInACityThePlayerOwns) {
  CityRecord city = GetCity(2);
  city.Owner = 100;
  PutCity(2, city);
  RereadCurrentCity(game_);
  t_.console.TypeAfterWait("k");
  CacheMenu(game_);
  EXPECT_EQ("You have to control this city first!", t_.Row(1));
  EXPECT_EQ(0x0B, t_.Attr(1, 1));
  EXPECT_EQ(0u, t_.console.pending_keys()) << "waits for a key";
}

TEST_F(CacheTest, SuppliesMoveBothWays) {
  struct {
    const char* name;
    const char* keys;
    int32_t food, fuel, cache_food, cache_fuel;  // before
    int32_t want_food, want_fuel, want_cache_food, want_cache_fuel;
    const char* message;  // "" when none
  } cases[] = {
      {"all food in", "1\r1\r1\r30\r", 30, 25, 0, 0, 0, 25, 30, 0, ""},
      {"fuel in", "1\r1\r2\r25\r", 50, 25, 0, 0, 50, 0, 0, 25, ""},
      {"a half rounds first", "1\r1\r1\r2.5\r", 2, 25, 0, 0, 0, 25, 2, 0, ""},
      {"more than carried", "1\r1\r1\r51\r", 50, 25, 0, 0, 50, 25, 0, 0,
       "Sorry but you don't have that much!"},
      {"negative into", "1\r1\r1\r-40\r", 50, 25, 0, 0, 50, 25, 0, 0, ""},
      {"negative out", "1\r2\r1\r-40\r", 50, 25, 5, 0, 50, 25, 5, 0, ""},
      {"zero", "1\r1\r2\r0\r", 50, 25, 0, 0, 50, 25, 0, 0, ""},
      {"a cache at the limit takes more", "1\r1\r1\r50\r", 50, 25, 50, 0, 0, 25,
       100, 0, ""},
      {"food out", "1\r2\r1\r20\r", 50, 25, 30, 0, 70, 25, 10, 0, ""},
      {"fuel out, all of it", "1\r2\r2\r900\r", 50, 25, 0, 900, 50, 925, 0, 0,
       ""},
      {"more than stored", "1\r2\r1\r31\r", 50, 25, 30, 0, 50, 25, 30, 0,
       "Sorry but you don't have that much!"},
      {"no fuel stored", "1\r2\r2\r", 50, 25, 0, 0, 50, 25, 0, 0,
       "There are no points of fuel stored in this cache."},
      {"no food stored", "1\r2\r1\r", 50, 25, 0, 7, 50, 25, 0, 7,
       "There are no points of food stored in this cache."},
      {"another kind", "1\r1\r3\r", 50, 25, 0, 0, 50, 25, 0, 0, ""},
      {"empty amount", "1\r1\r1\r\r", 50, 25, 0, 0, 50, 25, 0, 0, ""},
      {"no menu choice", "3\r", 50, 25, 0, 0, 50, 25, 0, 0, ""},
  };
  for (const auto& c : cases) {
    Stock(c.cache_food, c.cache_fuel);
    game_.state.Player.Food = c.food;
    game_.state.Player.Fuel = c.fuel;
    SavePlayer(game_);
    t_.door.ClearScreen();
    t_.console.Type(c.keys);
    CacheMenu(game_);
    EXPECT_EQ(0u, t_.console.pending_keys()) << c.name;
    EXPECT_EQ(c.want_food, game_.state.Player.Food) << c.name;
    EXPECT_EQ(c.want_fuel, game_.state.Player.Fuel) << c.name;
    EXPECT_EQ(c.want_cache_food, GetCity(2).CacheFood) << c.name;
    EXPECT_EQ(c.want_cache_fuel, GetCity(2).CacheFuel) << c.name;
    EXPECT_EQ(c.want_food, GetPlayer(1).Food)
        << c.name << ": the player is saved too";
    EXPECT_EQ(GetCity(2), game_.state.City) << c.name;
    if (*c.message) {
      EXPECT_TRUE(Shows(c.message)) << c.name;
    }
  }
}

TEST_F(CacheTest, FullCacheRefusesShowingTheLimit) {
  Stock(51, 1001);
  t_.console.Type("1\r1\r1\r");
  t_.console.TypeAfterWait("k");
  CacheMenu(game_);
  EXPECT_TRUE(
      Shows("There is already  50 points of food stored in this cache."));
  EXPECT_EQ(0u, t_.console.pending_keys());
  t_.door.ClearScreen();
  t_.console.Type("1\r1\r2\r");
  t_.console.TypeAfterWait("k");
  CacheMenu(game_);
  EXPECT_TRUE(
      Shows("There is already  1000 points of fuel stored in this cache."));
  EXPECT_EQ(50, game_.state.Player.Food);
  EXPECT_EQ(51, GetCity(2).CacheFood);
}

TEST_F(CacheTest, ChangesMadeByAnotherNodeAreNotOverwritten) {
  // The copy in memory says 40 food; another node has taken 30 since.
  Stock(40, 0);
  CityRecord file = GetCity(2);
  file.CacheFood = 10;
  file.BaseTroops[1] = 999;
  PutCity(2, file);
  t_.console.Type("1\r2\r1\r20\r");
  CacheMenu(game_);
  EXPECT_TRUE(Shows("Sorry but you don't have that much!"));
  EXPECT_EQ(10, GetCity(2).CacheFood);
  EXPECT_EQ(999, GetCity(2).BaseTroops[1]);
  EXPECT_EQ(50, game_.state.Player.Food);

  // The city was lost meanwhile: nothing moves into it.
  file = GetCity(2);
  file.Owner = 100;
  PutCity(2, file);
  t_.door.ClearScreen();
  t_.console.Type("1\r1\r1\r20\r");
  CacheMenu(game_);
  EXPECT_TRUE(Shows("You have to control this city first!"));
  EXPECT_EQ(10, GetCity(2).CacheFood);
  EXPECT_EQ(50, game_.state.Player.Food);
}

TEST_F(CacheTest, GarrisonsKeepTenTroopsWithThePlayer) {
  struct {
    const char* name;
    const char* keys;
    int32_t troops;
    int base;
    int32_t base_troops;  // before: 100, 200, 300, 400
    int32_t want_troops, want_base;
  } cases[] = {
      {"base 1 at most 5 of 15", "2\r1\r1\r6\r", 15, 1, 100, 15, 100},
      {"base 1, 5 of 15", "2\r1\r1\r5\r", 15, 1, 100, 10, 105},
      {"base 4, not all 15", "2\r4\r1\r15\r", 15, 4, 400, 15, 400},
      {"base 4, 5 of 15", "2\r4\r1\r5\r", 15, 4, 400, 10, 405},
      {"negative store", "2\r2\r1\r-50\r", 100, 2, 200, 100, 200},
      {"remove all", "2\r3\r2\r300\r", 100, 3, 300, 400, 0},
      {"remove too many", "2\r3\r2\r301\r", 100, 3, 300, 100, 300},
      {"remove negative", "2\r1\r2\r-5\r", 100, 1, 100, 100, 100},
      {"no base", "2\r5\r", 100, 1, 100, 100, 100},
      {"no action", "2\r1\r3\r", 100, 1, 100, 100, 100},
  };
  for (const auto& c : cases) {
    CityRecord city = GetCity(2);
    city.BaseTroops = {100, 200, 300, 400};
    PutCity(2, city);
    RereadCurrentCity(game_);
    game_.state.Player.Troops = c.troops;
    t_.door.ClearScreen();
    t_.console.Type(c.keys);
    CacheMenu(game_);
    EXPECT_EQ(0u, t_.console.pending_keys()) << c.name;
    EXPECT_EQ(c.want_troops, game_.state.Player.Troops) << c.name;
    EXPECT_EQ(c.want_base, GetCity(2).BaseTroops[c.base - 1]) << c.name;
  }
}

TEST_F(CacheTest, GarrisonTexts) {
  t_.console.Type("2\r3\r2\r0\r");
  CacheMenu(game_);
  EXPECT_EQ(
      "Do you wish to <1> transfer supplies or <2> transfer forces in this "
      "cache? 2",
      t_.Row(1));
  EXPECT_EQ(0x04, t_.Attr(1, 1));
  EXPECT_EQ("1. North-West Corner", t_.Row(2));
  EXPECT_EQ("4. South-East Corner", t_.Row(5));
  EXPECT_EQ(0x0E, t_.Attr(5, 1));
  EXPECT_EQ("There are  300troops here.", t_.Row(8));
  EXPECT_EQ(0x05, t_.Attr(8, 1));

  t_.door.ClearScreen();
  t_.console.Type("2\r4\r1\r0\r");
  CacheMenu(game_);
  EXPECT_EQ("Remember, you must keep at least 10 troops with you!", t_.Row(8));
  EXPECT_EQ("You have 100 available for transfering.", t_.Row(9));
  EXPECT_EQ(0x0F, t_.Attr(9, 1));
}

}  // namespace
}  // namespace morv::game
