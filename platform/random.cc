// The kernel's random source.
#include "platform/random.h"

#include <unistd.h>

namespace morv::platform {

uint64_t RandomSeed() {
  uint64_t seed = 0;
  if (getentropy(&seed, sizeof seed) != 0) seed = 0;
  return seed;
}

}  // namespace morv::platform
