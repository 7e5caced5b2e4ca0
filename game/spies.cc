// Spy missions (=): troops or supplies moved between owned cities.
#include "game/spies.h"

#include <string>

#include "common/basic_number.h"
#include "game/battle.h"
#include "game/city_cache.h"
#include "game/dialogs.h"
#include "game/records.h"

namespace morv::game {
namespace {

std::string Num(int32_t value) { return NumberText(static_cast<float>(value)); }

// The city whose name is `name` exactly; the last match counts. 0 when
// none is.
int CityNamed(const CityList& cities, const std::string& name) {
  int found = 0;
  for (int k = 1; k <= kCityCount; ++k)
    if (cities.CityName(k) == name) found = k;
  return found;
}

// One key read as a number.
double KeyNumber(Game& game, const std::string& prompt, int colour) {
  return LeadingNumber(AskLine(game, prompt, door::kOneKey, colour));
}

// Each step of a mission returns true when it leaves a message on the
// screen for the player to read.
bool RecallTroops(Game& game, int k, const CityRecord& city) {
  GameState& s = game.state;
  for (int b = 1; b <= 4; ++b)
    Say(game,
        "Base " + std::to_string(b) + " has " + Num(city.BaseTroops[b - 1]) +
            " troops.",
        11);
  double base = KeyNumber(game, "Which Base do you take from?", 12);
  if (base < 1 || base > 4) return false;
  const int b = static_cast<int>(base);
  const int64_t a =
      TypedAmount(AskLine(game, "How many do you request?", 0, 12));
  if (a < 1 || a > city.BaseTroops[b - 1]) return false;
  CityChange change = ChangeOwnedCity(game, k, [&](CityRecord& fresh) {
    if (a > fresh.BaseTroops[b - 1]) return false;
    fresh.BaseTroops[b - 1] = AddToField(fresh.BaseTroops[b - 1], -a);
    return true;
  });
  if (change == CityChange::kNotOwned) {
    Say(game, "You don't control this city!", 13);
    return true;
  }
  if (change != CityChange::kDone) return false;
  s.Player.Spies -= 1;
  s.Player.Troops = AddToField(s.Player.Troops, a);
  SavePlayer(game);
  Say(game,
      b == 4 ? "All the troops show up ready for action!"
             : "All the troops show up ready to fight!",
      b == 1 ? 10 : 12);
  return true;
}

bool GatherSupplies(Game& game, int k, const CityRecord& city) {
  GameState& s = game.state;
  Say(game, "This city has" + Num(city.CacheFood) + " in food.", 10);
  Say(game, "This city has" + Num(city.CacheFuel) + " in fuel.", 10);
  double kind = KeyNumber(game, "Do you want <1> food or <2> fuel?", 12);
  if (kind < 1 || kind > 2) return false;
  const bool food = kind < 2;
  const int64_t a = TypedAmount(AskLine(
      game, food ? "How much food do you take?" : "How much fuel do you take?",
      0, 11));
  if (a < 1 || a > (food ? city.CacheFood : city.CacheFuel)) return false;
  CityChange change = ChangeOwnedCity(game, k, [&](CityRecord& fresh) {
    int32_t& stock = food ? fresh.CacheFood : fresh.CacheFuel;
    if (a > stock) return false;
    stock = AddToField(stock, -a);
    return true;
  });
  if (change == CityChange::kNotOwned) {
    Say(game, "You don't control this city!", 13);
    return true;
  }
  if (change != CityChange::kDone) return false;
  int32_t& carried = food ? s.Player.Food : s.Player.Fuel;
  carried = AddToField(carried, a);
  s.Player.Spies -= 1;
  SavePlayer(game);
  return false;
}

bool RunMission(Game& game) {
  GameState& s = game.state;
  if (s.Player.Spies < 1) {
    Say(game, "You have no spies available!", 12);
    return true;
  }
  double mission = KeyNumber(
      game, "Do you wish to <1> Recall troops or <2> Gather supplies", 11);
  if (mission < 1 || mission > 2) return false;
  Say(game, "Enter the city name EXACTLY as it appears from the <C> command.",
      10);
  const int k = CityNamed(
      s.Cities, game.door.InputField("What city do you want to get them from?",
                                     20, 10, 12));
  if (k == 0) {
    Say(game, "That city doesn't exist!", 13);
    return true;
  }
  const CityRecord city = ReadCity(game, k);
  if (city.Owner != s.PlayerNumber) {
    Say(game, "You don't control this city!", 13);
    return true;
  }
  return mission < 2 ? RecallTroops(game, k, city)
                     : GatherSupplies(game, k, city);
}

}  // namespace

void SpyMission(Game& game) {
  game.door.ClearScreen();
  // The full-screen display is drawn again after the mission: its message
  // waits for a key first.
  if (RunMission(game)) WaitInFullScreen(game);
  // The current city as the file now holds it (a mission to it shows at
  // once).
  SaveCurrentCity(game);
  RereadCurrentCity(game);
}

}  // namespace morv::game
