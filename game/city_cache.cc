// The cache of an owned city and the garrisons of its bases (U).
#include "game/city_cache.h"

#include <string>

#include "common/basic_number.h"
#include "common/game_files.h"
#include "door/door_exit.h"
#include "game/battle.h"
#include "game/dialogs.h"
#include "game/game_screen.h"
#include "game/records.h"

namespace morv::game {
namespace {

constexpr char kNotYours[] = "You have to control this city first!";
constexpr char kNotThatMuch[] = "Sorry but you don't have that much!";
// Troops a player keeps with him when he stores troops in a base: an army
// without troops is lost at the next turn.
constexpr int32_t kTroopsKept = 10;

std::string Num(int32_t value) { return NumberText(static_cast<float>(value)); }

// The menu below the owner check; true when it left a message on the
// screen without a key wait.
bool CacheMenuChoices(Game& game) {
  GameState& s = game.state;
  std::string what = AskLine(game,
                             "Do you wish to <1> transfer supplies or <2> "
                             "transfer forces in this cache? ",
                             1, 4);
  double choice = LeadingNumber(what);
  if (choice < 1 || choice > 2) return false;
  if (choice >= 2) return GarrisonMenu(game);

  double direction = LeadingNumber(AskLine(
      game, "Do you wish to <1> transfer to or <2> transfer from this cache? ",
      1, 10));
  if (direction != 1 && direction != 2) return false;
  std::string kind = AskLine(game, "<1> for Food or <2> for Fuel: ", 1, 9);
  if (kind.empty()) return false;
  if (direction == 1) {
    if (kind == "1" && s.City.CacheFood > s.CacheFoodLimit) {
      Say(game,
          "There is already " + Num(s.CacheFoodLimit) +
              " points of food stored in this cache.",
          10);
      WaitForKey(game);
      return false;
    }
    if (kind == "2" && s.City.CacheFuel > s.CacheFuelLimit) {
      Say(game,
          "There is already " + Num(s.CacheFuelLimit) +
              " points of fuel stored in this cache.",
          10);
      WaitForKey(game);
      return false;
    }
  } else {
    if (kind == "1" && s.City.CacheFood < 1) {
      Say(game, "There are no points of food stored in this cache.", 10);
      return true;
    }
    if (kind == "2" && s.City.CacheFuel < 1) {
      Say(game, "There are no points of fuel stored in this cache.", 10);
      return true;
    }
  }
  return CacheTransfer(game, static_cast<int>(direction),
                       static_cast<int>(LeadingNumber(kind)));
}

// The result of a change of the current city, told to the player; true
// when a message was shown.
bool Tell(Game& game, CityChange change) {
  if (change == CityChange::kNotOwned) {
    Say(game, kNotYours, 11);
    return true;
  }
  if (change == CityChange::kRefused) {
    Say(game, kNotThatMuch, 9);
    return true;
  }
  SavePlayer(game);
  return false;
}

}  // namespace

CityChange ChangeOwnedCity(Game& game, int number,
                           const std::function<bool(CityRecord&)>& change) {
  GameState& s = game.state;
  const bool current = number == s.Player.CityNumber;
  if (current) SaveCurrentCity(game);  // nothing of this visit is dropped
  CityRecord fresh;
  CityChange outcome = CityChange::kDone;
  UpdateCity(game, number, [&](CityRecord& city) {
    fresh = city;
    if (city.Owner != s.PlayerNumber) {
      outcome = CityChange::kNotOwned;
      return false;
    }
    if (!change(city)) {
      outcome = CityChange::kRefused;
      return false;
    }
    fresh = city;
    return true;
  });
  if (current) {
    s.City = fresh;
    s.CityBase = fresh;
  }
  return outcome;
}

void CacheMenu(Game& game) {
  GameState& s = game.state;
  // Control as the file holds it, before any question.
  SaveCurrentCity(game);
  if (s.City.Owner != s.PlayerNumber) {
    ClearMessageArea(game);
    Say(game, kNotYours, 11);
    WaitForKey(game);
    return;
  }
  game.door.ClearScreen();
  bool message_left = CacheMenuChoices(game);
  // The game screen is drawn again over the cleared screen; a message
  // that did not wait for a key is read first.
  if (message_left && game.door.state.Call.AnsiEnabled != 0) WaitForKey(game);
  RedrawScreen(game);
}

bool CacheTransfer(Game& game, int direction, int kind) {
  GameState& s = game.state;
  game.door.ClearScreen();
  if (kind != 1 && kind != 2) return false;
  const bool food = kind == 1;
  int32_t& carried = food ? s.Player.Food : s.Player.Fuel;
  auto stock = [food](CityRecord& city) -> int32_t& {
    return food ? city.CacheFood : city.CacheFuel;
  };

  if (direction == 1) {
    std::string reply =
        AskLine(game, "How much do you move into the cache? ", 0, 5);
    if (reply.empty()) return false;
    const int64_t a = TypedAmount(reply);
    if (a < 1) return false;
    if (a > carried) {
      Say(game, kNotThatMuch, 9);
      return true;
    }
    CityChange change =
        ChangeOwnedCity(game, s.Player.CityNumber, [&](CityRecord& city) {
          stock(city) = AddToField(stock(city), a);
          return true;
        });
    if (change == CityChange::kDone) carried = AddToField(carried, -a);
    return Tell(game, change);
  }
  if (direction == 2) {
    std::string reply =
        AskLine(game, "How much do you move out of the cache? ", 0, 5);
    if (reply.empty()) return false;
    const int64_t a = TypedAmount(reply);
    if (a < 1) return false;
    CityChange change =
        ChangeOwnedCity(game, s.Player.CityNumber, [&](CityRecord& city) {
          if (a > stock(city)) return false;
          stock(city) = AddToField(stock(city), -a);
          return true;
        });
    if (change == CityChange::kDone) carried = AddToField(carried, a);
    return Tell(game, change);
  }
  return false;
}

bool GarrisonMenu(Game& game) {
  GameState& s = game.state;
  Say(game, "1. North-West Corner", 14);
  Say(game, "2. North-East Corner", 14);
  Say(game, "3. South-West Corner", 14);
  Say(game, "4. South-East Corner", 14);
  double base =
      LeadingNumber(AskLine(game, "Which one of the above bases? ", 1, 13));
  if (base < 1 || base > 4) return false;
  const int b = static_cast<int>(base);
  double action = LeadingNumber(AskLine(
      game, "Do you wish to <1> Store forces or <2> Remove forces? ", 1, 15));

  if (action == 1) {
    // Every base keeps the rule: the army never leaves itself without
    // troops.
    Say(game, "Remember, you must keep at least 10 troops with you!", 15);
    Say(game, "You have" + Num(s.Player.Troops) + " available for transfering.",
        15);
    const int64_t a =
        TypedAmount(AskLine(game, "How many to place in this base? ", 0, 14));
    if (a < 1 || a > s.Player.Troops - kTroopsKept) return false;
    CityChange change =
        ChangeOwnedCity(game, s.Player.CityNumber, [&](CityRecord& city) {
          city.BaseTroops[b - 1] = AddToField(city.BaseTroops[b - 1], a);
          return true;
        });
    if (change == CityChange::kDone)
      s.Player.Troops = AddToField(s.Player.Troops, -a);
    return Tell(game, change);
  }
  if (action == 2) {
    Say(game, "There are " + Num(s.City.BaseTroops[b - 1]) + "troops here.", 5);
    const int64_t a =
        TypedAmount(AskLine(game, "How many do you wish to remove? ", 0, 14));
    if (a < 1 || a > s.City.BaseTroops[b - 1]) return false;
    CityChange change =
        ChangeOwnedCity(game, s.Player.CityNumber, [&](CityRecord& city) {
          if (a > city.BaseTroops[b - 1]) return false;
          city.BaseTroops[b - 1] = AddToField(city.BaseTroops[b - 1], -a);
          return true;
        });
    if (change == CityChange::kDone)
      s.Player.Troops = AddToField(s.Player.Troops, a);
    // Fewer troops than were shown: the base was changed meanwhile.
    if (change == CityChange::kRefused) return false;
    return Tell(game, change);
  }
  return false;
}

}  // namespace morv::game
