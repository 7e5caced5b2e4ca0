// Travel: the road list, the fuel, the refusals and the arrival.
#include "game/travel.h"

#include <gtest/gtest.h>

#include "common/text.h"
#include "game/dialogs.h"
#include "game/records.h"
#include "game/run_game.h"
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
  } cases[] = {
      {99, 9, 0}, {100, 10, 1}, {350, 35, 3}, {64, 6, 0}, {1650, 165, 16}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.fuel, TravelFuelCost(c.miles)) << c.miles;
    EXPECT_EQ(c.events, RoadEventCount(c.miles)) << c.miles;
  }
}

TEST_F(TravelTest, ListsTheRoadsInTheMessageArea) {
  t_.door.state.Call.AnsiEnabled = 1;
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
  // From Philadelphia to New York, 95 miles: 9 fuel and no event.
  game_.state.Player.CityNumber = 24;
  game_.state.Player.Fuel = 9;
  game_.state.Player.SearchMap = std::string(kSearchMapWidth, 'q');
  SavePlayer(game_);
  LoadCurrentCity(game_);
  game_.state.City.CacheFood = 4;  // the city left is saved
  t_.console.Type("3");
  TravelMenu(game_);
  PlayerRecord saved = GetPlayer(1);
  EXPECT_EQ(0, saved.Fuel);
  EXPECT_EQ(25, saved.CityNumber);
  EXPECT_EQ(FreshSearchMap(), saved.SearchMap);
  EXPECT_EQ(100, saved.Troops);
  EXPECT_EQ(50, saved.Food) << "no patrol on the way";
  EXPECT_EQ(4, GetCity(24).CacheFood);
  EXPECT_EQ(25, game_.state.Player.CityNumber);
  EXPECT_EQ("Invaders", game_.state.OwnerName);
  EXPECT_EQ(GetCity(25), game_.state.City);
  EXPECT_EQ(std::string(kLocationCell), game_.state.MapRows[4].substr(20, 5));
}

TEST_F(TravelTest, EveryFullHundredMilesIsARoadPatrolOfTheWholeArmy) {
  // Sacramento, 580 miles: 58 fuel and five patrols, each costing a food
  // point, with all troops and commandos out in each.
  game_.state.Player.Fuel = 60;
  game_.state.Player.Food = 50;
  t_.console.Type("2");
  t_.console.TypeAfterWait(std::string(40, 'k'));
  TravelMenu(game_);
  PlayerRecord saved = GetPlayer(1);
  EXPECT_EQ(3, saved.CityNumber);
  EXPECT_GE(saved.Fuel, 2) << "58 paid; fuel found on the way adds to it";
  EXPECT_EQ(45, saved.Food) << "the seeded draws bring no food event";
  EXPECT_EQ(3, game_.state.EncounterMode);
  EXPECT_EQ(0, game_.state.ForcesOut);
  EXPECT_NE(std::make_pair(100, 100),
            std::make_pair(saved.Troops, saved.Commandos))
      << "the events changed the army";
}

TEST_F(TravelTest, TooLittleFuelOrNoRoadChangesNothing) {
  struct {
    const char* key;
    const char* message;  // the last row written, "" for none
  } cases[] = {{"2", "Sorry you do not have enough fuel!"},  // 58 fuel needed
               {" ", ""},
               {"3", ""},
               {"0", ""},
               {"x", ""},
               {"\r", ""}};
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

TEST_F(TravelTest, TooLittleFuelWaitsForAKeyInFullScreen) {
  t_.door.state.Call.AnsiEnabled = 1;
  t_.console.Type("2");
  t_.console.TypeAfterWait("k");
  TravelMenu(game_);
  EXPECT_EQ("Sorry you do not have enough fuel!", t_.Row(17).substr(1));
  EXPECT_EQ("              Hit any <KEY> to continue...", t_.Row(20));
  EXPECT_EQ(0u, t_.console.pending_keys()) << "the key was taken";
  EXPECT_EQ(25, game_.state.Player.Fuel);
}

TEST_F(TravelTest, TheCommandLeavesNoRoadListBelowTheMessageArea) {
  // From a city of four roads the list reaches row 21; the next pass
  // clears rows 17-20.
  int city = 1;
  while (game_.state.Cities.cities[city - 1].RoadCount < 4) ++city;
  game_.state.Player.CityNumber = city;
  LoadCurrentCity(game_);
  t_.door.state.Call.AnsiEnabled = 1;
  t_.console.Type(" ");
  Dispatch(game_, "X");
  ClearMessageArea(game_);
  for (int row = 17; row <= 21; ++row) EXPECT_EQ("", t_.Row(row)) << row;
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

// A caller who hangs up once the road is chosen: the line loses its carrier
// at the first move into the message area after the key has been read.
class HangUpOnTheRoad : public door::FakeLine {
 public:
  std::string Read(int count) override {
    key_read_ = true;
    return door::FakeLine::Read(count);
  }
  int Send(std::string_view text) override {
    if (key_read_ && text.find("\x1b[17;2f") != std::string_view::npos)
      carrier = false;
    return door::FakeLine::Send(text);
  }

 private:
  bool key_read_ = false;
};

TEST_F(TravelTest, HangUpOnTheRoadStillArrivesBeforeTheSave) {
  HangUpOnTheRoad line;
  t_.MakeRemote(1);
  t_.AttachLine(&line);
  t_.door.state.RaiseOnCarrierLoss = 1;
  line.incoming = "1";  // Seattle, 174 miles: one event on the way
  try {
    TravelMenu(game_);
    FAIL() << "the hang-up was not noticed";
  } catch (const door::RunError& e) {
    EXPECT_THROW(OnRunError(game_, e), door::ProgramEnd);
  }
  PlayerRecord saved = GetPlayer(1);
  EXPECT_EQ(1, saved.CityNumber);
  EXPECT_EQ(8, saved.Fuel);
  EXPECT_EQ(FreshSearchMap(), saved.SearchMap);
  EXPECT_GT(saved.Troops, 0) << "the army is not left on the road";
  EXPECT_GT(saved.Commandos, 0);
  EXPECT_EQ(game_.state.Player.Troops, saved.Troops);
}

// The same hang-up with the program's own handler of lost calls, which
// saves where the loss is found: the road's events still unwind to arrive.
TEST_F(TravelTest, HangUpOnTheRoadArrivesWithTheHandlerInPlace) {
  HangUpOnTheRoad line;
  t_.MakeRemote(1);
  t_.AttachLine(&line);
  t_.door.state.RaiseOnCarrierLoss = 1;
  bool handled = false;
  t_.door.OnCallLost([&] {
    handled = true;
    OnRunError(game_, door::RunError(door::kCallAbortedError, "call aborted"));
  });
  line.incoming = "1";
  try {
    TravelMenu(game_);
    FAIL() << "the hang-up was not noticed";
  } catch (const door::RunError& e) {
    EXPECT_FALSE(handled);
    EXPECT_THROW(OnRunError(game_, e), door::ProgramEnd);
  }
  EXPECT_EQ(1, GetPlayer(1).CityNumber);
  EXPECT_GT(GetPlayer(1).Troops, 0);
}

}  // namespace
}  // namespace morv::game
