// The random draws of a new game: before every draw the generator is
// reseeded from the time of day, keeping its previous state in the mix, so
// that many draws made within one tick of the clock still differ.
#ifndef MORV_SETUP_TIME_SEEDED_RANDOM_H_
#define MORV_SETUP_TIME_SEEDED_RANDOM_H_

#include <cstdint>

#include "platform/clock.h"

namespace morv::setup {

// A whole number drawn from 1 to n.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual int Draw(int n) = 0;
};

class TimeSeededRandom : public RandomSource {
 public:
  explicit TimeSeededRandom(platform::Clock& clock) : clock_(clock) {}

  // Reseeds from the time of day, then a fraction r in [0, 1).
  double NextFraction();
  // The whole part of r * n, plus 1.
  int Draw(int n) override;

 private:
  platform::Clock& clock_;
  // A fixed start, so that a given sequence of clock readings always gives
  // the same draws.
  uint64_t state_ = 0x853C49E6748FEA9BULL;
};

}  // namespace morv::setup

#endif  // MORV_SETUP_TIME_SEEDED_RANDOM_H_
