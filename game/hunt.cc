// Hunting (H) and its random events.
#include "game/hunt.h"

#include <cmath>
#include <string>

#include "common/basic_number.h"
#include "game/battle.h"
#include "game/dialogs.h"
#include "game/game_screen.h"
#include "game/records.h"

namespace morv::game {
namespace {

std::string Num(int64_t value) { return NumberText(static_cast<float>(value)); }

constexpr int kEventColour = 10;

// A crowd of factor k: from the whole part of F / 2 up to F x k - 1, a
// tenth of it on the road.
int64_t Crowd(Game& game, int64_t forces, int factor) {
  int64_t n = game.door.RandomNumber(static_cast<double>(forces / 2),
                                     static_cast<double>(forces) * factor);
  if (game.state.EncounterMode == 3) n /= 10;
  return n;
}

void FoodEvent(Game& game, int64_t forces) {
  GameState& s = game.state;
  int64_t food = game.door.RandomNumber(1, static_cast<double>(forces)) / 10;
  if (food > 10) food = 10;
  if (food == 0) food = 1;
  s.Player.Food = AddToField(s.Player.Food, food);
  std::string place = food > 5 ? "SUPERMARKET" : "CONVENIENT MART";
  Say(game, "Your forces find a " + place + ".", 13);
  game.door.MoveCursor(18, 2);
  Say(game, "They bring back " + Num(food) + " points of FOOD!", 12);
}

void TroopReport(Game& game) {
  GameState& s = game.state;
  int64_t button = game.door.RandomNumber(1, 4);
  Say(game, "The patrol returns with an Alien Troop Report.", 14);
  game.door.MoveCursor(18, 2);
  Say(game,
      "You know if you choose the correct button to press, you'll have access",
      14);
  game.door.MoveCursor(19, 2);
  Say(game,
      "the military information it contains.  Otherwise it will self-destruct.",
      14);
  game.door.MoveCursor(20, 2);
  double answer = LeadingNumber(
      game.door.InputLine("Which button do you press (1, 2, or 3)?", 12,
                          door::InputMode().OneKey()));
  if (answer != static_cast<double>(button)) {
    ClearMessageArea(game);
    Say(game,
        "The brieface begins to smoke and just as you dive for cover it "
        "explodes!",
        11);
    return;
  }
  int64_t base = game.door.RandomNumber(1, 5);
  // The garrison as the file holds it now.
  int32_t troops = ReadCity(game, s.Player.CityNumber).BaseTroops[base - 1];
  ClearMessageArea(game);
  Say(game,
      "The document states there's at least" + Num(troops) +
          " Invaders in one of the bases!",
      14);
}

void BarracksRaid(Game& game) {
  GameState& s = game.state;
  int32_t dead = s.Player.Commandos / 20;
  if (dead < 0) dead = 0;
  s.Player.Commandos -= dead;
  Say(game,
      "As soon as the patrol leaves the Invaders attack your commando's "
      "barracks!",
      15);
  game.door.MoveCursor(18, 2);
  Say(game, Num(dead) + " commandos die in the assault.", 2);
}

// What a patrol meets, by event number.
enum class Meeting {
  kBattle,     // a crowd of the factor; the battle is fought
  kCivilians,  // a crowd of the factor joins the troops sent
  kRecruits,   // a crowd of the factor joins the commandos, none when the
               // commandos at home outnumber twice the troops at home
  kWeapons,    // 5 to 25 troops' worth, drawn before the place
  kDrugs,      // 1 or 2 troops' worth, drawn before the place
  kDeserters,  // a half, third or quarter of the troops stays behind
  kFuel,       // FindFuel
  kFood,       // FoodEvent
  kRaid,       // BarracksRaid
  kReport,     // TroopReport
};

// Events `first` to `last`; a crowd's message is `before`, the crowd's
// number and `after`, and any other message is `before` alone.
struct HuntEvent {
  int first, last;
  Meeting meeting;
  int factor;
  const char* before;
  const char* after;
};

constexpr HuntEvent kHuntEvents[] = {
    {1, 1, Meeting::kBattle, 4, "It's guarded by", " Invasion Forces!"},
    {2, 2, Meeting::kCivilians, 3, "", " civilians join your forces."},
    {3, 3, Meeting::kBattle, 2, "", " Renegade Forces jump out and attack!"},
    {4, 4, Meeting::kRecruits, 1, "You recruit", " Commandos!"},
    {5, 5, Meeting::kWeapons, 0, "You discover some Weapons hidden inside!",
     ""},
    {6, 6, Meeting::kDrugs, 0,
     "Alien Wonder Drugs are found in a dumpster out back!", ""},
    {7, 7, Meeting::kDeserters, 0,
     "Some of the troops like this place so much they don't come back!", ""},
    {8, 9, Meeting::kFuel, 0, "", ""},
    {10, 10, Meeting::kBattle, 4, "You run into", " Invasion Forces!"},
    {11, 11, Meeting::kFuel, 0, "", ""},
    {12, 12, Meeting::kFood, 0, "", ""},
    {13, 13, Meeting::kCivilians, 3, "You run into", " Civilians!"},
    {14, 14, Meeting::kBattle, 2, "You run into", " Renegade Forces!"},
    {15, 15, Meeting::kRaid, 0, "", ""},
    {16, 16, Meeting::kReport, 0, "", ""},
    {17, 23, Meeting::kBattle, 4, "You run into", " Invasion Forces!"},
    {24, 25, Meeting::kBattle, 2, "You run into", " Renegade Forces!"},
};

const HuntEvent& EventNumbered(int64_t e) {
  for (const HuntEvent& event : kHuntEvents)
    if (e >= event.first && e <= event.last) return event;
  return kHuntEvents[0];
}

// The survivors come home and the patrol's food point is spent.
void ComeHome(Game& game) {
  BringForcesHome(game);
  game.state.Player.Food = AddToField(game.state.Player.Food, -1);
  SavePlayer(game);
}

// Carries out event `e`; BattleResult is left 0 or 1 by a battle, 2 by
// any other event.
void RunEvent(Game& game, int64_t e) {
  GameState& s = game.state;
  const HuntEvent& event = EventNumbered(e);
  const int64_t forces = s.TroopsSent + s.CommandosSent;
  s.BattleResult = 2;
  switch (event.meeting) {
    case Meeting::kBattle: {
      const int64_t n = Crowd(game, forces, event.factor);
      FindPlace(game);
      Say(game, event.before + Num(n) + event.after, kEventColour);
      s.DefenderTroops = n;
      DecideBattle(game);
      // The outcome stands before it is told: the survivors are home, the
      // food is spent and the player is written, so that a call ending at
      // any wait after the battle keeps the losses.
      const HuntLosses losses = SettleHuntLosses(game);
      ComeHome(game);
      AnnounceBattle(game);
      ShowHuntLosses(game, losses);
      return;
    }
    case Meeting::kCivilians:
    case Meeting::kRecruits: {
      int64_t n = Crowd(game, forces, event.factor);
      const bool recruits = event.meeting == Meeting::kRecruits;
      if (recruits &&
          static_cast<int64_t>(s.Player.Troops) * 2 < s.Player.Commandos)
        n = 0;
      FindPlace(game);
      (recruits ? s.CommandosSent : s.TroopsSent) += n;
      Say(game, event.before + Num(n) + event.after, kEventColour);
      return;
    }
    case Meeting::kWeapons:
    case Meeting::kDrugs: {
      const int64_t found = event.meeting == Meeting::kWeapons
                                ? 5 * game.door.RandomNumber(1, 6)
                                : game.door.RandomNumber(1, 3);
      FindPlace(game);
      s.TroopsSent += found;
      Say(game, event.before, kEventColour);
      return;
    }
    case Meeting::kDeserters:
      FindPlace(game);
      Say(game, event.before, kEventColour);
      s.TroopsSent /= game.door.RandomNumber(2, 5);
      return;
    case Meeting::kFuel:
      FindFuel(game);
      return;
    case Meeting::kFood:
      FoodEvent(game, forces);
      return;
    case Meeting::kRaid:
      BarracksRaid(game);
      return;
    case Meeting::kReport:
      TroopReport(game);
      return;
  }
}

}  // namespace

void FindPlace(Game& game) {
  static const char* const kPlaces[] = {
      "Teenie-Bopper Records, Inc.",
      "Fancy & Fat Clothing Boutique",
      "Che' Choke-N-Puke [Fine Dining]",
      "Harley Davidson Motorcycle Dealership",
      "U-Stab-Em, We-Slab-Em Mortuary",
      "Dewey, Cheatum, & Howe Law Offices",
  };
  int64_t p = game.door.RandomNumber(1, 7);
  Say(game, std::string("Your forces find a ") + kPlaces[p - 1] + ".", 4);
  game.door.MoveCursor(18, 2);
}

void FindFuel(Game& game) {
  GameState& s = game.state;
  int64_t troops = s.TroopsSent;
  int64_t half = (s.TroopsSent + s.CommandosSent) / 2;
  int64_t fuel = 5 * game.door.RandomNumber(1, static_cast<double>(half));
  if (fuel > 50) fuel = 50;
  Say(game, "Your forces find " + Num(fuel) + " points of fuel!", 11);
  s.Player.Fuel = AddToField(s.Player.Fuel, fuel);
  // On the road every troop is out, and the cap counts them.
  int64_t carriers = s.Player.Troops;
  if (s.EncounterMode == 3) carriers += troops;
  if (s.Player.Fuel > 5 * carriers) {
    s.Player.Fuel = AddToField(0, 5 * carriers);
    game.door.MoveCursor(18, 2);
    Say(game, "A message from your troops:", 12);
    game.door.MoveCursor(19, 2);
    Say(game,
        "Sorry, we had to abandom some of that fuel, send us out to find more "
        "troops!",
        9);
  }
}

void Hunt(Game& game) {
  GameState& s = game.state;
  if (s.EncounterMode == 0) AskForces(game);
  if (s.TroopsSent < 1 || s.CommandosSent < 1) return;
  if (ForcesExceedArmy(game)) return;
  SendForcesOut(game);
  int64_t e = game.door.RandomNumber(1, 26);
  if (e == 16 && (s.EncounterMode == 3 || s.City.Owner == s.PlayerNumber))
    e = 1;
  s.BattleResult = 0;
  ClearMessageArea(game);
  RunEvent(game, e);
  if (s.ForcesOut == 1) ComeHome(game);
  DrawStatusPanel(game);
  WaitForKey(game);
}

}  // namespace morv::game
