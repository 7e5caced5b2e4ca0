// Hunting (H) and its random events.
#include "game/hunt.h"

namespace morv::game {

void Hunt(Game&) {}

}  // namespace morv::game
