// Search or assault (S, A): a sector of the grid or one of the four bases.
#include "game/assault.h"

namespace morv::game {

void SearchOrAssault(Game&) {}

}  // namespace morv::game
