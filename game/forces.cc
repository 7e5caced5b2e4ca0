// The forces information (I) and the list of controlled cities (C).
#include "game/forces.h"

namespace morv::game {

void ShowForcesInfo(Game&) {}
void ListControlledCities(Game&) {}

}  // namespace morv::game
