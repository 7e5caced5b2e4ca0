// Search or assault (S, A): a sector of the grid or one of the four bases.
#ifndef MORV_GAME_ASSAULT_H_
#define MORV_GAME_ASSAULT_H_

#include "game/game.h"

namespace morv::game {

// The S and A commands.
void SearchOrAssault(Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_ASSAULT_H_
