// The cache of an owned city and the garrisons of its bases (U).
#ifndef MORV_GAME_CITY_CACHE_H_
#define MORV_GAME_CITY_CACHE_H_

#include "game/game.h"

namespace morv::game {

// The U command.
void CacheMenu(Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_CITY_CACHE_H_
