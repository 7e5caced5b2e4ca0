// Hunting (H) and its random events.
#ifndef MORV_GAME_HUNT_H_
#define MORV_GAME_HUNT_H_

#include "game/game.h"

namespace morv::game {

// A patrol in the current EncounterMode.
void Hunt(Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_HUNT_H_
