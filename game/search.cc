// The coordinate search of a sector and the capture of the Communication Post.
#include "game/search.h"

namespace morv::game {

}  // namespace morv::game
