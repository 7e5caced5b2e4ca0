// Battles: the forces sent, the fight and its settlement, and the platoon (P).
#include "game/battle.h"

namespace morv::game {

void SetPlatoon(Game&) {}

}  // namespace morv::game
