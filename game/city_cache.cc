// The cache of an owned city and the garrisons of its bases (U).
#include "game/city_cache.h"

namespace morv::game {

void CacheMenu(Game&) {}

}  // namespace morv::game
