// Search or assault (S, A): a sector of the grid or one of the four bases.
#ifndef MORV_GAME_ASSAULT_H_
#define MORV_GAME_ASSAULT_H_

#include "game/game.h"

namespace morv::game {

// The S and A commands; which one is the command just given
// (DefaultCommand). Neither works in a city the player owns; A needs the
// city's Communication Post.
void SearchOrAssault(Game& game);

// The assault once the forces are chosen: the base is asked for, the battle
// fought, and the outcome written (city, player and a former holder's map)
// before it is announced.
void AssaultBase(Game& game);

// Clears the base at (MapX, MapY) from the search map of FormerHolder, when
// that is a player who is in the current city with a valid map. His record
// is changed in place under its lock; the logged-in player is not touched.
void ClearBaseForFormerHolder(Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_ASSAULT_H_
