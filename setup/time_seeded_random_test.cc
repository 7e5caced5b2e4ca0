// Draws reseeded from the time of day.
#include "setup/time_seeded_random.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/fake_clock.h"

namespace morv::setup {
namespace {

TEST(TimeSeededRandomTest, DrawsWithinOneClockTickStillDifferAndCoverTheRange) {
  platform::FakeClock clock;  // stands still for every draw
  TimeSeededRandom random(clock);
  std::set<int> seen;
  int repeats = 0, previous = 0;
  for (int i = 0; i < 1000; ++i) {
    const int value = random.Draw(10);
    ASSERT_GE(value, 1);
    ASSERT_LE(value, 10);
    seen.insert(value);
    if (value == previous) ++repeats;
    previous = value;
  }
  EXPECT_EQ(10u, seen.size());
  EXPECT_LT(repeats, 200);  // about one in ten by chance
}

TEST(TimeSeededRandomTest, TheTimeOfDayChangesTheDraws) {
  platform::FakeClock noon, later;
  later.Set(2026, 12, 22, 12, 0, 1);
  TimeSeededRandom a(noon), b(later);
  EXPECT_NE(a.NextFraction(), b.NextFraction());
}

}  // namespace
}  // namespace morv::setup
