// The forces information (I) and the count of controlled cities (C).
#include "game/forces.h"

#include <gtest/gtest.h>

#include "common/text.h"
#include "game/records.h"
#include "tests/support/test_game.h"

namespace morv::game {
namespace {

class ForcesTest : public GameTest {
 protected:
  // ANN in slot 1, in Portland (city 2).
  void SetUp() override {
    Name(1, "ANN");
    LogIn("ANN");
    t_.door.ClearScreen();
  }
  void Reload() { LoadCurrentCity(game_); }
};

TEST_F(ForcesTest, InformationInACityHeldInPart) {
  CityRecord city = GetCity(2);
  city.BaseHolder[2] = 1;  // base 3 only
  city.BaseHolder[0] = city.BaseHolder[1] = 1;
  city.CacheFood = 9;
  PutCity(2, city);
  Reload();
  t_.console.TypeAfterWait("k");
  ShowForcesInfo(game_);
  const char* want[] = {"YOUR INFORMATION:",
                        "-----------------",
                        "The Comm Post is at 3  7",
                        "Fuel Left: 25",
                        "Food Left: 50",
                        "Total Troops: 100",
                        "Total Commandos: 100",
                        "Total Spies: 2",
                        "This city is controlled by: Invaders"};
  for (int row = 1; row <= 9; ++row)
    EXPECT_EQ(want[row - 1], t_.Row(row)) << row;
  EXPECT_EQ(0x0B, t_.Attr(1, 1));
  EXPECT_EQ(0x0C, t_.Attr(3, 1));
  EXPECT_EQ(0x0F, t_.Attr(4, 1));
  EXPECT_EQ(0x0E, t_.Attr(9, 1));
  EXPECT_EQ(std::string::npos, t_.Row(10).find("forces in base"))
      << "not his city";
  EXPECT_EQ(0u, t_.console.pending_keys()) << "the key wait";
}

TEST_F(ForcesTest, NoBaseNoPostLine) {
  t_.console.TypeAfterWait("k");
  ShowForcesInfo(game_);
  EXPECT_EQ("Fuel Left: 25", t_.Row(3));
}

TEST_F(ForcesTest, OwnedCityShowsGarrisonsCacheAndTarget) {
  CityRecord city = GetCity(2);
  city.BaseHolder = {1, 1, 1, 1};
  city.CommPostHolder = 1;
  city.Owner = 1;
  city.BaseTroops = {10, 0, 300, 45};
  city.CacheFood = 50;
  city.CacheFuel = 1000;
  PutCity(2, city);
  Reload();
  game_.state.ControlledCities = 20;
  game_.state.Player.HqCity = 5;
  t_.console.TypeAfterWait("k");
  ShowForcesInfo(game_);
  EXPECT_EQ("This city is controlled by: ANN", t_.Row(9));
  const char* want[] = {" 10 forces in base 1.",
                        " 0 forces in base 2.",
                        " 300 forces in base 3.",
                        " 45 forces in base 4.",
                        "Food in cache: 50",
                        "Fuel in cache: 1000",
                        "Your target HQ-City is Los Angeles."};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(want[i], t_.Row(10 + i)) << i;
  EXPECT_EQ(0x0E, t_.Attr(16, 1));
}

TEST_F(ForcesTest, TargetOnlyForACityOfTheList) {
  for (int hq : {0, 35, -3, 99}) {
    t_.door.ClearScreen();
    game_.state.ControlledCities = 25;
    game_.state.Player.HqCity = hq;
    t_.console.TypeAfterWait("k");
    ShowForcesInfo(game_);
    for (int row = 1; row <= 20; ++row)
      EXPECT_EQ(std::string::npos, t_.Row(row).find("HQ-City")) << hq;
  }
  game_.state.ControlledCities = 19;
  game_.state.Player.HqCity = 5;
  t_.console.TypeAfterWait("k");
  ShowForcesInfo(game_);
  for (int row = 1; row <= 20; ++row)
    EXPECT_EQ(std::string::npos, t_.Row(row).find("HQ-City")) << "19 cities";
}

TEST_F(ForcesTest, ControlledCitiesAreListedAndCounted) {
  for (int c : {4, 9, 34}) {
    CityRecord city = GetCity(c);
    city.Owner = 1;
    PutCity(c, city);
  }
  CityRecord other = GetCity(12);
  other.Owner = 3;
  PutCity(12, other);
  // The current city in memory is replaced by the file's copy.
  CityRecord here = GetCity(2);
  here.CacheFuel = 77;
  PutCity(2, here);
  t_.console.TypeAfterWait("k");
  ListControlledCities(game_);
  EXPECT_EQ("Cities you control:", t_.Row(1));
  EXPECT_EQ(0x0A, t_.Attr(1, 1));
  EXPECT_EQ("San Francisco", t_.Row(2));
  EXPECT_EQ(0x0D, t_.Attr(2, 1));
  EXPECT_EQ("Albuquerque", t_.Row(3));
  EXPECT_EQ("Houston", t_.Row(4));
  EXPECT_EQ(3, game_.state.ControlledCities);
  EXPECT_EQ(77, game_.state.City.CacheFuel);

  for (int c : {4, 9, 34}) PutCity(c, GetCity(1));
  game_.state.ControlledCities = 20;
  t_.door.ClearScreen();
  t_.console.TypeAfterWait("k");
  ListControlledCities(game_);
  EXPECT_EQ(0, game_.state.ControlledCities);
  EXPECT_EQ("Cities you control:", t_.Row(1));
  EXPECT_EQ(std::string::npos, t_.Row(2).find("San Francisco"));
}

}  // namespace
}  // namespace morv::game
