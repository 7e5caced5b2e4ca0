// Travel along the roads (X) and the events on the road.
#ifndef MORV_GAME_TRAVEL_H_
#define MORV_GAME_TRAVEL_H_

#include "game/game.h"

namespace morv::game {

// The X command.
void TravelMenu(Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_TRAVEL_H_
