// Spy missions (=): troops or supplies moved between owned cities.
#ifndef MORV_GAME_SPIES_H_
#define MORV_GAME_SPIES_H_

#include "game/game.h"

namespace morv::game {

// The = command.
void SpyMission(Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_SPIES_H_
