// Spy missions (=): troops or supplies moved between owned cities.
#include "game/spies.h"

namespace morv::game {

void SpyMission(Game&) {}

}  // namespace morv::game
