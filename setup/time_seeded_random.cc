// Time-of-day reseeding on a 64-bit mixing generator.
#include "setup/time_seeded_random.h"

#include <cstring>

namespace morv::setup {
namespace {

// The splitmix64 finaliser: every input bit reaches every output bit.
uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

double TimeSeededRandom::NextFraction() {
  const platform::LocalTime now = clock_.Now();
  const double seconds = now.SecondsOfDay() + now.hundredths / 100.0;
  uint64_t seed_bits = 0;
  std::memcpy(&seed_bits, &seconds, sizeof seed_bits);
  // The old state goes into the new one, so an unchanged clock still moves
  // the generator on; the increment keeps it off a fixed point.
  state_ = Mix(state_ ^ seed_bits) + 0x9E3779B97F4A7C15ULL;
  return static_cast<double>(Mix(state_) >> 11) * 0x1.0p-53;
}

int TimeSeededRandom::Draw(int n) {
  const int value = static_cast<int>(NextFraction() * n) + 1;
  return value > n ? n : value;
}

}  // namespace morv::setup
