// Travel along the roads (X) and the events on the road.
#include "game/travel.h"

namespace morv::game {

void TravelMenu(Game&) {}

}  // namespace morv::game
