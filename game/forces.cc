// The forces information (I) and the list of controlled cities (C).
#include "game/forces.h"

#include <string>

#include "common/basic_number.h"
#include "game/dialogs.h"
#include "game/game_screen.h"
#include "game/records.h"

namespace morv::game {
namespace {

std::string Num(int32_t value) { return NumberText(static_cast<float>(value)); }

}  // namespace

void ShowCommPostPosition(Game& game) {
  const GameState& s = game.state;
  for (int32_t holder : s.City.BaseHolder) {
    if (holder != s.PlayerNumber) continue;
    Say(game,
        "The Comm Post is at" + Num(s.City.CommPostX) + " " +
            Num(s.City.CommPostY),
        12);
    return;
  }
}

void ShowForcesInfo(Game& game) {
  const GameState& s = game.state;
  game.door.ClearScreen();
  Say(game, "YOUR INFORMATION:", 11);
  Say(game, "-----------------", 11);
  ShowCommPostPosition(game);
  Say(game, "Fuel Left:" + Num(s.Player.Fuel), 15);
  Say(game, "Food Left:" + Num(s.Player.Food), 15);
  Say(game, "Total Troops:" + Num(s.Player.Troops), 15);
  Say(game, "Total Commandos:" + Num(s.Player.Commandos), 15);
  Say(game, "Total Spies:" + Num(s.Player.Spies), 15);
  Say(game, "This city is controlled by: " + s.OwnerName, 14);
  if (s.City.Owner == s.PlayerNumber) {
    for (int b = 1; b <= 4; ++b)
      Say(game,
          Num(s.City.BaseTroops[b - 1]) + " forces in base " +
              std::to_string(b) + ".",
          14);
    Say(game, "Food in cache:" + Num(s.City.CacheFood), 14);
    Say(game, "Fuel in cache:" + Num(s.City.CacheFuel), 14);
  }
  // A target outside the city list (a hand-edited record) is not shown.
  if (s.ControlledCities > 19 && s.Player.HqCity >= 1 &&
      s.Player.HqCity <= kCityCount)
    Say(game,
        "Your target HQ-City is " + s.Cities.CityName(s.Player.HqCity) + ".",
        14);
  PressAnyKey(game);
  RedrawScreen(game);
}

void ListControlledCities(Game& game) {
  GameState& s = game.state;
  game.door.ClearScreen();
  s.ControlledCities = 0;
  Say(game, "Cities you control:", 10);
  for (int k = 1; k <= kCityCount; ++k) {
    if (ReadCity(game, k).Owner != s.PlayerNumber) continue;
    Say(game, s.Cities.CityName(k), 13);
    ++s.ControlledCities;
  }
  RereadCurrentCity(game);
  PressAnyKey(game);
  RedrawScreen(game);
}

}  // namespace morv::game
