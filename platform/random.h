// Seeds for the door's random numbers, from the kernel's random source.
#ifndef MORV_PLATFORM_RANDOM_H_
#define MORV_PLATFORM_RANDOM_H_

#include <cstdint>

namespace morv::platform {

// A seed from the kernel's random source (one system call); 0 where the
// machine has none, so a caller that mixes in the clock still plays.
uint64_t RandomSeed();

}  // namespace morv::platform

#endif  // MORV_PLATFORM_RANDOM_H_
