// Search or assault (S, A): a sector of the grid or one of the four bases.
#include "game/assault.h"

#include "common/basic_number.h"
#include "common/city_record.h"
#include "common/game_files.h"
#include "game/battle.h"
#include "game/dialogs.h"
#include "game/game_screen.h"
#include "game/records.h"
#include "game/search.h"
#include "game/search_map.h"

namespace morv::game {
namespace {

// The corners of bases 1 to 4, as (column, row).
constexpr int kBaseCorners[4][2] = {{1, 1}, {10, 1}, {1, 10}, {10, 10}};

constexpr int kCellWidth = 5;

// Why an assault on a base did not take place, once the city was read
// under its lock.
enum class Gate { kOpen, kNoPost, kHeld };

// False, with the message, when the force asked for is more than the
// player has.
bool ForceIsAvailable(Game& game) {
  GameState& s = game.state;
  if (s.TroopsSent <= s.Player.Troops && s.CommandosSent <= s.Player.Commandos)
    return true;
  ClearMessageArea(game);
  SayInline(game, "You have a Assault force larger than your available forces!",
            15);
  game.door.MoveCursor(18, 2);
  SayInline(game, "Fix by entering fewer forces...", 15);
  WaitForKey(game);
  return false;
}

// The base the player attacks, 1 to 4, or 0 for any other answer.
int AskForBase(Game& game) {
  ClearMessageArea(game);
  Say(game, "1. North-West Corner        2. North-East Corner", 13);
  game.door.MoveCursor(18, 2);
  Say(game, "3. South-West Corner        4. South-East Corner", 13);
  game.door.MoveCursor(19, 2);
  double answer = LeadingNumber(game.door.InputLine(
      "Which base do you attack", 12, door::InputMode().OneKey()));
  int base = 0;
  for (int b = 1; b <= 4; ++b)
    if (answer == b) base = b;
  return base;
}

// The base, its defenders and the post that opens the assault are taken
// from the city as the file holds it, under its lock, and the outcome goes
// into that record at once: another node's play since this one read the
// city is neither undone nor fought against.
Gate DecideAssault(Game& game, int base) {
  GameState& s = game.state;
  Gate gate = Gate::kOpen;
  SaveCurrentCity(game);
  CityRecord fresh;
  UpdateCity(game, s.Player.CityNumber, [&](CityRecord& city) {
    fresh = city;
    if (city.CommPostHolder != s.PlayerNumber) {
      gate = Gate::kNoPost;
      return false;
    }
    if (city.BaseHolder[base - 1] == s.PlayerNumber) {
      gate = Gate::kHeld;
      return false;
    }
    s.DefenderTroops = city.BaseTroops[base - 1];
    DecideBattle(game);
    if (s.BattleResult == 0) {
      city.BaseTroops[base - 1] =
          AddToField(city.BaseTroops[base - 1], -s.AttackStrength);
    } else {
      s.FormerHolder = city.BaseHolder[base - 1];
      city.BaseHolder[base - 1] = s.PlayerNumber;
      city.BaseTroops[base - 1] = 0;
      // A base lost leaves the city to no one, whoever claimed it.
      city.Owner = kNoOne;
    }
    fresh = city;
    return true;
  });
  s.City = fresh;
  s.CityBase = fresh;
  return gate;
}

// The forces come home unused, and the player is told why.
void RefuseAssault(Game& game, Gate gate, int base) {
  BringForcesHome(game);
  ClearMessageArea(game);
  if (gate == Gate::kNoPost) {
    Say(game, "Capture the Communications Post first!", 13);
    WaitForKey(game);
  } else {
    Say(game, "You already control this base.", 14);
    if (base == 1) WaitForKey(game);
  }
}

// The battle's place on the map and the forces left of it: none after a
// defeat, half after a victory.
void TakeBattleLosses(Game& game, int base) {
  GameState& s = game.state;
  s.MapX = kBaseCorners[base - 1][0];
  s.MapY = kBaseCorners[base - 1][1];
  if (s.BattleResult == 0) {
    s.TroopsSent = 0;
    s.CommandosSent = 0;
  } else {
    s.TroopsSent /= 2;
    s.CommandosSent /= 2;
    s.MapCell = kBaseCell;
  }
}

// The outcome is written before it is announced: the forces home, the food
// spent, the former holder's map and the player's.
void EndAssault(Game& game, bool fought) {
  GameState& s = game.state;
  BringForcesHome(game);
  s.Player.Food = AddToField(s.Player.Food, -1);
  SavePlayer(game);
  const bool won = fought && s.BattleResult == 1;
  if (won) {
    s.OwnerName = "No One!";
    ClearBaseForFormerHolder(game);
    SetMapCell(game, s.MapX, s.MapY, kBaseCell);
  }
  if (fought) AnnounceBattle(game);
  if (won) ShowCityMap(game);
  DrawStatusPanel(game);
}

}  // namespace

void SearchOrAssault(Game& game) {
  GameState& s = game.state;
  bool assault = s.DefaultCommand == "A";
  // Owner and post as the file holds them now.
  SaveCurrentCity(game);
  if (s.City.Owner == s.PlayerNumber) {
    ClearMessageArea(game);
    Say(game, "You can only <H>unt in a city you control!", 12);
    WaitInFullScreen(game);
  } else if (!assault) {
    s.EncounterMode = 1;
    AskForces(game);
    SearchCoordinate(game);
  } else if (s.City.CommPostHolder == s.PlayerNumber) {
    s.EncounterMode = 2;
    ClearMessageArea(game);
    AskForces(game);
    AssaultBase(game);
  } else {
    ClearMessageArea(game);
    Say(game, "Capture the Communications Post first!", 13);
    WaitForKey(game);
  }
  s.EncounterMode = 0;
}

void AssaultBase(Game& game) {
  GameState& s = game.state;
  if (s.TroopsSent < 1 || s.CommandosSent < 1) return;
  if (!ForceIsAvailable(game)) return;
  SendForcesOut(game);
  int base = AskForBase(game);
  bool fought = false;
  if (base != 0) {
    Gate gate = DecideAssault(game, base);
    if (gate != Gate::kOpen) {
      RefuseAssault(game, gate, base);
      return;
    }
    fought = true;
    TakeBattleLosses(game, base);
  }
  EndAssault(game, fought);
}

void ClearBaseForFormerHolder(Game& game) {
  GameState& s = game.state;
  int holder = s.FormerHolder;
  if (holder < 1 || holder > kPlayerCount || holder == s.PlayerNumber) return;
  int x = s.MapX, y = s.MapY;
  if (x < 1 || x > 10 || y < 1 || y > 10) return;
  int32_t city = s.Player.CityNumber;
  UpdatePlayer(game, holder, [&](PlayerRecord& other) {
    // His map is of the city he is in, and may be the placeholder of a
    // player who owned his city when he left.
    if (other.CityNumber != city || other.SearchMap.empty() ||
        other.SearchMap[0] != '@')
      return false;
    size_t at = static_cast<size_t>(((y - 1) * 10 + (x - 1)) * kCellWidth);
    if (other.SearchMap.size() < at + kCellWidth) return false;
    other.SearchMap.replace(at, kCellWidth, kUnknownCell);
    return true;
  });
}

}  // namespace morv::game
