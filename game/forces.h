// The forces information (I) and the list of controlled cities (C).
#ifndef MORV_GAME_FORCES_H_
#define MORV_GAME_FORCES_H_

#include "game/game.h"

namespace morv::game {

// The I command.
void ShowForcesInfo(Game& game);
// The C command.
void ListControlledCities(Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_FORCES_H_
