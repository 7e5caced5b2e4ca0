// Log-in: the caller's slot in the roster, and the search map of a fresh
// start.
#ifndef MORV_GAME_LOGIN_H_
#define MORV_GAME_LOGIN_H_

#include "game/game.h"

namespace morv::game {

// The first record that carries the caller's name (letter case aside) or
// is free becomes the logged-in player; a won game is announced and a full
// roster refused, both ending the visit, as does a caller named "x" or
// "over", the marks of a free slot and of a won game.
void LoginPlayer(Game& game);

// A fresh search map for the player, written to his record.
void ResetSearchMap(Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_LOGIN_H_
