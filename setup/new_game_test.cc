// The drawn values of a new game's cities.
#include "setup/new_game.h"

#include <gtest/gtest.h>

#include <vector>

namespace morv::setup {
namespace {

// Hands out the given draws in order and counts them.
class ScriptedRandom : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<int> draws) : draws_(std::move(draws)) {}
  int Draw(int n) override {
    EXPECT_LT(next_, draws_.size()) << "more draws than scripted";
    if (next_ >= draws_.size()) return 1;
    const int value = draws_[next_++];
    EXPECT_LE(value, n);
    return value;
  }
  size_t used() const { return next_; }

 private:
  std::vector<int> draws_;
  size_t next_ = 0;
};

TEST(DrawNewCityTest, PostAvoidsCornersAndTheCentreThenTroopsAreDrawn) {
  struct Case {
    const char* name;
    std::vector<int> draws;  // post column, row, ...; then 4 troop draws
    int want_x, want_y;
    std::array<int32_t, 4> want_troops;
  };
  const Case cases[] = {
      {"first sector taken", {3, 7, 1, 2, 3, 5}, 3, 7, {100, 200, 300, 500}},
      {"edges that are no corner",
       {1, 5, 4, 4, 4, 4},
       1,
       5,
       {400, 400, 400, 400}},
      {"every forbidden sector redrawn",
       {5, 5, 1, 1, 10, 1, 1, 10, 10, 10, 5, 6, 5, 1, 2, 3},
       5,
       6,
       {500, 100, 200, 300}},
  };
  for (const Case& c : cases) {
    ScriptedRandom random(c.draws);
    const CityRecord city = DrawNewCity(random);
    EXPECT_EQ(c.want_x, city.CommPostX) << c.name;
    EXPECT_EQ(c.want_y, city.CommPostY) << c.name;
    EXPECT_EQ(c.want_troops, city.BaseTroops) << c.name;
    EXPECT_EQ(c.draws.size(), random.used()) << c.name;
    CityRecord rest = city;
    rest.CommPostX = rest.CommPostY = 0;
    rest.BaseTroops = {};
    EXPECT_EQ(CityRecord{}, rest) << c.name << ": all else is 0";
  }
}

}  // namespace
}  // namespace morv::setup
