// The coordinate search of a sector and the capture of the Communication Post.
#ifndef MORV_GAME_SEARCH_H_
#define MORV_GAME_SEARCH_H_

#include "game/game.h"

namespace morv::game {

}  // namespace morv::game

#endif  // MORV_GAME_SEARCH_H_
