// Battles: the forces sent, the fight and its settlement, and the platoon (P).
#ifndef MORV_GAME_BATTLE_H_
#define MORV_GAME_BATTLE_H_

#include <cstdint>

#include "game/game.h"

namespace morv::game {

// The P command: shows whether a platoon is designated and, on a yes, asks
// for its troops and commandos. The platoon lives in this visit only.
void SetPlatoon(Game& game);

// Sets TroopsSent and CommandosSent: the platoon for a hunt or a search,
// otherwise the two questions. An answer out of range sets that number to
// 0; too few commandos for the troops asks both again.
void AskForces(Game& game);

// The battle of TroopsSent and CommandosSent against DefenderTroops:
// AttackStrength := troops + 5 x commandos, BattleResult := 1 when that is
// at least the enemies, else 0; then the outcome is announced.
void FightBattle(Game& game);
// The two halves of FightBattle, for a caller that records the outcome
// before it is announced.
void DecideBattle(Game& game);
void AnnounceBattle(Game& game);

// The settlement of a hunt battle by BattleResult: a lost battle loses
// every force sent; a won one loses some and may promote troops.
void SettleHuntBattle(Game& game);
// The two halves of SettleHuntBattle: the figures (the forces sent and the
// commandos at home), then the lines that tell them.
struct HuntLosses {
  int64_t Troops = 0;
  int64_t Commandos = 0;
  int64_t Promoted = 0;
};
HuntLosses SettleHuntLosses(Game& game);
void ShowHuntLosses(Game& game, const HuntLosses& losses);

// The forces sent leave home, and the survivors come back.
// True, after telling the player, when the forces to send are more than
// he has at home (a platoon set before losses).
bool ForcesExceedArmy(Game& game);

void SendForcesOut(Game& game);
void BringForcesHome(Game& game);
// For the ways out of a visit: forces still away come home, so that a
// save does not lose them.
void BringForcesOutHome(Game& game);

// A whole number typed by the caller: the leading number of the reply,
// rounded to the nearest whole number.
int64_t TypedAmount(const std::string& reply);
// `value` + `amount`, kept within a 32-bit record field.
int32_t AddToField(int32_t value, int64_t amount);

}  // namespace morv::game

#endif  // MORV_GAME_BATTLE_H_
