// The forces information (I) and the list of controlled cities (C).
#ifndef MORV_GAME_FORCES_H_
#define MORV_GAME_FORCES_H_

#include "game/game.h"

namespace morv::game {

// The I command: forces and supplies, what is known of the current city,
// and the target once the messenger has named it.
void ShowForcesInfo(Game& game);
// The post's sector, for a player who holds a base of the current city.
void ShowCommPostPosition(Game& game);
// The C command: the cities the player owns, counted into ControlledCities.
void ListControlledCities(Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_FORCES_H_
