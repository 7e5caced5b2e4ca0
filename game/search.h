// The coordinate search of a sector and the capture of the Communication Post.
#ifndef MORV_GAME_SEARCH_H_
#define MORV_GAME_SEARCH_H_

#include "game/game.h"

namespace morv::game {

// The S command once the forces are chosen: asks for a sector (the
// questions repeat until one is usable; coordinates are rounded as they are
// read, 0 means 10), then takes the post there or patrols the sector and
// marks it cleared.
void SearchCoordinate(Game& game);

// Takes the current city's Communication Post for the player: the city
// record and the map are written first, then the news, the tune, the
// "comtake" screen and the message. When the city belonged to another
// player, its owner becomes no one.
void CapturePost(Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_SEARCH_H_
