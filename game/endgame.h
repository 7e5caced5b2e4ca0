// The ends of the game: the messenger who names the Invaders' headquarters,
// the arrival there, the announcement of a won game, and the death of an
// army.
#ifndef MORV_GAME_ENDGAME_H_
#define MORV_GAME_ENDGAME_H_

#include "game/game.h"

namespace morv::game {

// The messenger, met once the player has counted more than 19 cities.
void MessengerEvent(Game& game);
// Arrival at the headquarters city.
void HqArrival(Game& game);
// Tells the caller that the game has been won; ends the visit.
[[noreturn]] void GameWonAnnouncement(Game& game);
// The player lost his forces; ends the visit.
[[noreturn]] void PlayerKilled(Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_ENDGAME_H_
