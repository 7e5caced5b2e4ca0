// Battles: the forces sent, the fight and its settlement, and the platoon (P).
#ifndef MORV_GAME_BATTLE_H_
#define MORV_GAME_BATTLE_H_

#include "game/game.h"

namespace morv::game {

// The P command.
void SetPlatoon(Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_BATTLE_H_
