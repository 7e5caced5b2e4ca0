// Battles: the forces sent, the fight and its settlement, and the platoon (P).
#include "game/battle.h"

#include <algorithm>
#include <limits>

#include "common/basic_number.h"
#include "game/dialogs.h"

namespace morv::game {
namespace {

std::string Num(int64_t value) { return NumberText(static_cast<float>(value)); }

// The whole part of a x b / c for whole numbers not below 0, exactly.
int64_t WholeOfProductRatio(int64_t a, int64_t b, int64_t c) {
  if (c <= 0) return 0;
  __int128 product = static_cast<__int128>(a) * b;
  return static_cast<int64_t>(product / c);
}

}  // namespace

int64_t TypedAmount(const std::string& reply) {
  return RoundHalfEven(LeadingNumber(reply));
}

int32_t AddToField(int32_t value, int64_t amount) {
  int64_t sum = static_cast<int64_t>(value) + amount;
  return static_cast<int32_t>(
      std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max()));
}

void SetPlatoon(Game& game) {
  GameState& s = game.state;
  ClearMessageArea(game);
  if (s.PlatoonSet != 0)
    Say(game, "You currently have a Platoon strength designated.", 13);
  else
    Say(game, "You currently do NOT have a Platoon strength designated.", 13);
  game.door.MoveCursor(18, 2);
  if (!AskYesNo(game, "Do you wish to modify your setting?")) return;
  ClearMessageArea(game);
  s.PlatoonTroops = TypedAmount(
      AskLine(game, "Enter the new default troop strength: ", 0, 11));
  game.door.MoveCursor(18, 2);
  s.PlatoonCommandos = TypedAmount(
      AskLine(game, "Enter the new Commando default strength: ", 0, 11));
  s.PlatoonSet = 1;
  WaitForKey(game);
}

void AskForces(Game& game) {
  GameState& s = game.state;
  for (;;) {
    if (s.PlatoonSet == 1 && s.EncounterMode != 2) {
      s.TroopsSent = s.PlatoonTroops;
      s.CommandosSent = s.PlatoonCommandos;
      return;
    }
    ClearMessageArea(game);
    s.TroopsSent = TypedAmount(AskLine(
        game, "How many troops will you send (" + Num(s.Player.Troops) + "):",
        0, 12));
    if (s.TroopsSent < 0 || s.TroopsSent > s.Player.Troops) {
      s.TroopsSent = 0;
      return;
    }
    game.door.MoveCursor(18, 2);
    Say(game, Num(s.TroopsSent) + " troops sent.", 12);
    game.door.MoveCursor(19, 2);
    s.CommandosSent = TypedAmount(AskLine(
        game,
        "How many commandos will you send (" + Num(s.Player.Commandos) + "):",
        0, 12));
    if (s.TroopsSent / 10 > s.CommandosSent) {
      ClearMessageArea(game);
      Say(game, "Send more Commandos!", 6);
      WaitForKey(game);
      continue;
    }
    if (s.CommandosSent < 0 || s.CommandosSent > s.Player.Commandos) {
      s.CommandosSent = 0;
      return;
    }
    game.door.MoveCursor(20, 2);
    Say(game, Num(s.CommandosSent) + " commandos sent.", 12);
    return;
  }
}

void DecideBattle(Game& game) {
  GameState& s = game.state;
  s.AttackStrength = s.TroopsSent + 5 * s.CommandosSent;
  s.BattleResult = s.AttackStrength >= s.DefenderTroops ? 1 : 0;
}

void AnnounceBattle(Game& game) {
  GameState& s = game.state;
  if (s.BattleResult == 1) {
    game.door.PlayMusic("L20 e g a L8 > C < L16 a > L8 C <", s.MusicOn);
    game.door.MoveCursor(19, 2);
    Say(game, "Your forces wipe the enemy out!", 5);
  } else {
    game.door.PlayMusic("L8<EEEL4C>", s.MusicOn);
    game.door.MoveCursor(19, 2);
    Say(game, "Your forces were no match for the victorious enemies!", 5);
  }
  WaitForKey(game);
}

void FightBattle(Game& game) {
  DecideBattle(game);
  AnnounceBattle(game);
}

void SettleHuntBattle(Game& game) {
  ShowHuntLosses(game, SettleHuntLosses(game));
}

HuntLosses SettleHuntLosses(Game& game) {
  GameState& s = game.state;
  HuntLosses losses;
  if (s.BattleResult == 0) {
    losses.Troops = s.TroopsSent;
    losses.Commandos = s.CommandosSent;
    s.TroopsSent = 0;
    s.CommandosSent = 0;
    return losses;
  }
  if (s.BattleResult != 1) return losses;
  // Losses are the whole part of (the whole part of E / d) x the share of
  // each arm in the strength, worked in whole numbers so that a tie with
  // divisor 1 loses exactly every force sent.
  int64_t enemies = std::max<int64_t>(s.DefenderTroops, 0);
  int64_t strength = s.AttackStrength;
  int64_t divisor = game.door.RandomNumber(1, 5);
  if (s.TroopsSent / 10 < s.CommandosSent) ++divisor;
  int64_t per_divisor = enemies / divisor;
  losses.Troops = WholeOfProductRatio(per_divisor, s.TroopsSent, strength);
  s.TroopsSent -= losses.Troops;
  int64_t promoted =
      game.door.RandomNumber(1, static_cast<double>(s.TroopsSent)) / 2;
  if (static_cast<int64_t>(s.Player.Troops) * 2 > s.Player.Commandos) {
    s.Player.Commandos = AddToField(s.Player.Commandos, promoted);
    s.TroopsSent -= promoted;
    losses.Promoted = promoted;
  }
  losses.Commandos =
      WholeOfProductRatio(per_divisor, s.CommandosSent, strength);
  s.CommandosSent -= losses.Commandos;
  return losses;
}

void ShowHuntLosses(Game& game, const HuntLosses& losses) {
  const GameState& s = game.state;
  if (s.BattleResult == 0) {
    ClearMessageArea(game);
    Say(game, "None of your troops return from the massacre!", 12);
    return;
  }
  if (s.BattleResult != 1) return;
  ClearMessageArea(game);
  Say(game, Num(losses.Troops) + " troops died in the battle.", 15);
  game.door.MoveCursor(18, 2);
  Say(game, Num(losses.Commandos) + " commandos died in the battle.", 15);
  game.door.MoveCursor(19, 2);
  if (losses.Promoted != 0)
    Say(game,
        Num(losses.Promoted) +
            " of the surviving troops get promoted to commando.",
        5);
}

bool ForcesExceedArmy(Game& game) {
  GameState& s = game.state;
  if (s.TroopsSent <= s.Player.Troops && s.CommandosSent <= s.Player.Commandos)
    return false;
  ClearMessageArea(game);
  SayInline(game, "You have a Platoon larger than your available forces!", 15);
  game.door.MoveCursor(18, 2);
  SayInline(game, "Fix it with the 'P' command or enter fewer forces...", 15);
  WaitForKey(game);
  return true;
}

void SendForcesOut(Game& game) {
  GameState& s = game.state;
  s.Player.Troops = AddToField(s.Player.Troops, -s.TroopsSent);
  s.Player.Commandos = AddToField(s.Player.Commandos, -s.CommandosSent);
  s.ForcesOut = 1;
}

void BringForcesHome(Game& game) {
  GameState& s = game.state;
  s.Player.Troops = AddToField(s.Player.Troops, s.TroopsSent);
  s.Player.Commandos = AddToField(s.Player.Commandos, s.CommandosSent);
  s.ForcesOut = 0;
}

void BringForcesOutHome(Game& game) {
  if (game.state.ForcesOut == 1) BringForcesHome(game);
}

}  // namespace morv::game
