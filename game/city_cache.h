// The cache of an owned city and the garrisons of its bases (U), and the
// locked change of an owned city's record that they and the spies use.
#ifndef MORV_GAME_CITY_CACHE_H_
#define MORV_GAME_CITY_CACHE_H_

#include <functional>

#include "game/game.h"

namespace morv::game {

// The U command. Whenever it has cleared the screen it draws the game
// screen again before it returns.
void CacheMenu(Game& game);

// Food (kind 1) or fuel (kind 2) moved into the cache (direction 1) or out
// of it (direction 2): the amount question and the move. True when it left
// a message on the screen without waiting for a key.
bool CacheTransfer(Game& game, int direction, int kind);

// Troops stored in a base or taken out of it; true as for CacheTransfer.
bool GarrisonMenu(Game& game);

enum class CityChange {
  kDone,      // the change is in the file
  kNotOwned,  // the city is not the player's (any more)
  kRefused,   // `change` refused it against the record as it stands
};

// Changes city `number` while the player owns it: under the record's lock
// the record is read, its owner checked, `change` applied to it (returning
// false when the record as it now stands does not allow the change) and
// the record written. The current city's copy in the game becomes the
// file's copy. A file failure is a door::RunError.
CityChange ChangeOwnedCity(Game& game, int number,
                           const std::function<bool(CityRecord&)>& change);

}  // namespace morv::game

#endif  // MORV_GAME_CITY_CACHE_H_
