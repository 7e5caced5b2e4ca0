// Travel: the road list, the fuel, the refusals and the arrival.
#include "game/travel.h"

#include <gtest/gtest.h>

#include "common/text.h"
#include "game/records.h"
#include "game/search_map.h"
#include "tests/support/test_game.h"

namespace morv::game {
namespace {

class TravelTest : public GameTest {
 protected:
  // ANN in slot 1, in Portland (city 2): Seattle 174 miles, Sacramento 580.
  void SetUp() override {
    Name(1, "ANN");
    LogIn("ANN");
    t_.door.ClearScreen();
    ASSERT_EQ(2, game_.state.Player.CityNumber);
  }
};

TEST_F(TravelTest, FuelAndEventsFollowTheMiles) {
  struct {
    float miles;
    int fuel, events;
  } cases[] = {{99, 9, 0}, {100, 10, 1}, {350, 35, 3}, {64, 6, 0}, {1650, 165, 16}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.fuel, TravelFuelCost(c.miles)) << c.miles;
    EXPECT_EQ(c.events, RoadEventCount(c.miles)) << c.miles;
  }
}

TEST_F(TravelTest, ListsTheRoadsInTheMessageArea) {
  t_.door.state.AnsiEnabled = 1;
  t_.console.Type(" ");
  TravelMenu(game_);
  EXPECT_EQ("  1. Seattle ( 174 miles away.)", t_.Row(17));
  EXPECT_EQ("  2. Sacramento ( 580 miles away.)", t_.Row(18));
  EXPECT_EQ(0x0F, t_.Attr(17, 3));
  EXPECT_EQ(" Choose one:", t_.Row(19).substr(0, 12));
  EXPECT_EQ(0x05, t_.Attr(19, 2));
  EXPECT_EQ(2, GetPlayer(1).CityNumber);
}

TEST_F(TravelTest, ExactFuelTakesTheArmyToAFreshMap) {
  PlayerRecord p = game_.state.Player;
  game_.state.Player.Fuel = 17;
  game_.state.Player.SearchMap = std::string(kSearchMapWidth, 'q');
  game_.state.City.CacheFood = 4;  // the city left is saved
  t_.console.Type("1");
  TravelMenu(game_);
  PlayerRecord saved = GetPlayer(1);
  EXPECT_EQ(0, saved.Fuel);
  EXPECT_EQ(1, saved.CityNumber);
  EXPECT_EQ(FreshSearchMap(), saved.SearchMap);
  EXPECT_EQ(p.Troops, saved.Troops);
  EXPECT_EQ(4, GetCity(2).CacheFood);
  EXPECT_EQ(1, game_.state.Player.CityNumber);
  EXPECT_EQ("Invaders", game_.state.OwnerName);
  EXPECT_EQ(GetCity(1), game_.state.City);
  EXPECT_EQ(std::string(kLocationCell), game_.state.MapRows[4].substr(20, 5));
}

TEST_F(TravelTest, TooLittleFuelOrNoRoadChangesNothing) {
  struct {
    const char* key;
    const char* message;  // the last row written, "" for none
  } cases[] = {{"2", "Sorry you do not have enough fuel!"},  // 58 fuel needed
               {" ", ""}, {"3", ""}, {"0", ""}, {"x", ""}, {"\r", ""}};
  const std::string before = ReadText(kPlayerFile);
  for (const auto& c : cases) {
    t_.door.ClearScreen();
    t_.console.Type(c.key);
    TravelMenu(game_);
    EXPECT_EQ(2, game_.state.Player.CityNumber) << c.key;
    EXPECT_EQ(25, game_.state.Player.Fuel) << c.key;
    EXPECT_EQ(c.message, t_.Row(4)) << c.key;
  }
  EXPECT_EQ(before, ReadText(kPlayerFile));
}

TEST_F(TravelTest, RoadToAnUnknownCityChangesNothing) {
  // Names compare exactly: a destination in other letters is no city.
  game_.state.Cities.cities[1].RoadDestination[0] = "SEATTLE";
  t_.console.Type("1");
  TravelMenu(game_);
  EXPECT_EQ(25, game_.state.Player.Fuel);
  EXPECT_EQ(2, GetPlayer(1).CityNumber);
  EXPECT_EQ("", t_.Row(4));
}

}  // namespace
}  // namespace morv::game
