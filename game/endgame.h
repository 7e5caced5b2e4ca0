// The ends of the game: the messenger who names the Invaders' headquarters,
// the arrival there, the announcement of a won game, and the death of an
// army.
#ifndef MORV_GAME_ENDGAME_H_
#define MORV_GAME_ENDGAME_H_

#include "game/game.h"

namespace morv::game {

// The messenger, met once the player has counted more than 19 cities: the
// headquarters city and its forces are drawn and saved before he speaks.
void MessengerEvent(Game& game);
// Arrival at the headquarters city: the scouts' report and the question;
// an attack decides the game for this player.
void HqArrival(Game& game);
// Tells the caller that the game has been won; ends the visit.
[[noreturn]] void GameWonAnnouncement(Game& game);
// The player lost his forces; ends the visit.
[[noreturn]] void PlayerKilled(Game& game);

// True when record 1 of player.dat carries the game-over marker.
bool GameIsWon(Game& game);

// Writes the won game: the winner's record named "over" as record 1, the
// winner's name into record 2. False, writing nothing, when the game was
// already won by someone else.
bool RecordVictory(Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_ENDGAME_H_
