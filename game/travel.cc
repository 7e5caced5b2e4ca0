// Travel along the roads (X) and the events on the road.
#include "game/travel.h"

#include "common/basic_number.h"
#include "common/text.h"
#include "door/door_exit.h"
#include "game/battle.h"
#include "game/dialogs.h"
#include "game/hunt.h"
#include "game/login.h"
#include "game/records.h"
#include "game/search_map.h"

namespace morv::game {
namespace {

// The move into city `k` once the road is behind the army: the player's
// record with the new city, the city's record and a fresh search map.
void Arrive(Game& game, int k) {
  GameState& s = game.state;
  s.Player.CityNumber = k;
  SavePlayer(game);
  LoadCurrentCity(game);
  s.Player.SearchMap = std::string(kSearchMapWidth, ' ');
  ResetSearchMap(game);
  BuildMapRows(game);
}

}  // namespace

int TravelFuelCost(float miles) { return WholePart(miles / 10.0f); }

int RoadEventCount(float miles) { return WholePart(miles / 100.0f); }

void TravelMenu(Game& game) {
  door::Door& door = game.door;
  GameState& s = game.state;
  const int d = s.Player.CityNumber;
  const CityListEntry& from = s.Cities.City(d);

  ClearMessageArea(game);
  int row = 16;
  for (int r = 1; r <= from.RoadCount; ++r) {
    ++row;
    door.MoveCursor(int(row), 2);
    Say(game,
        NumberText(static_cast<float>(r)) + ". " +
            std::string(from.RoadDestination[r - 1]) + " (" +
            NumberText(from.RoadMiles[r - 1]) + " miles away.)",
        15);
  }
  ++row;
  door.MoveCursor(int(row), 2);
  std::string reply = AskLine(game, "Choose one:", door::kOneKey, 5);
  if (reply == " ") return;
  double choice = LeadingNumber(reply);
  if (choice < 1 || choice > from.RoadCount) return;
  const int r = static_cast<int>(choice);
  const float miles = from.RoadMiles[r - 1];

  const int cost = TravelFuelCost(miles);
  if (s.Player.Fuel < cost) {
    ClearMessageArea(game);
    Say(game, "Sorry you do not have enough fuel!", 11);
    WaitInFullScreen(game);
    return;
  }
  const int k = s.Cities.FindCity(from.RoadDestination[r - 1]);
  if (k == 0) return;

  s.Player.Fuel -= cost;
  SaveCurrentCity(game);
  try {
    // The catch below must see a lost call.
    door::Door::LostCallUnwinds unwinds(game.door);
    RoadEvents(game, r);
  } catch (const door::RunError&) {
    // The call ended on the road: the army comes home and reaches the new
    // city before the visit is saved, so the next visit does not start
    // with the army still out in the city it left.
    BringForcesOutHome(game);
    Arrive(game, k);
    throw;
  }
  Arrive(game, k);
}

void RoadEvents(Game& game, int road) {
  GameState& s = game.state;
  const float miles = s.Cities.City(s.Player.CityNumber).RoadMiles[road - 1];
  const int n = RoadEventCount(miles);
  for (int i = 0; i < n; ++i) {
    s.TroopsSent = s.Player.Troops;
    s.CommandosSent = s.Player.Commandos;
    s.EncounterMode = 3;
    Hunt(game);
    ClearMessageArea(game);
  }
}

}  // namespace morv::game
