// Hunting (H) and its random events.
#ifndef MORV_GAME_HUNT_H_
#define MORV_GAME_HUNT_H_

#include "game/game.h"

namespace morv::game {

// One patrol of TroopsSent and CommandosSent in the current EncounterMode
// (0 the H command, which asks for the forces; 1 a sector search; 3 on the
// road). One of 25 events; the survivors come home and one food point is
// spent. Forces below one of each, or more than are at home, spend nothing.
void Hunt(Game& game);

// The fuel event: 5 to 50 points, capped at 5 per troop at home.
void FindFuel(Game& game);
// The line naming the place the patrol went into, on row 17.
void FindPlace(Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_HUNT_H_
