// The supplied cities.dat: a complete, playable road network.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <queue>
#include <set>
#include <string>

#include "common/city_list.h"

namespace morv {
namespace {

class CitiesDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(MORV_DATA_DIR) + "/cities.dat",
                     std::ios::binary);
    ASSERT_TRUE(in) << "cities.dat is missing";
    text_.assign(std::istreambuf_iterator<char>(in), {});
    CityListParse parse = ParseCityList(text_);
    ASSERT_EQ("", parse.error);
    list_ = parse.list;
  }

  std::string text_;
  CityList list_;
};

TEST_F(CitiesDataTest, CrLfLinesHoldExactlyTheThirtyFourBlocks) {
  size_t lines = 0;
  for (size_t i = 0; i < text_.size(); ++i)
    if (text_[i] == '\n') {
      ASSERT_TRUE(i > 0 && text_[i - 1] == '\r') << "line " << lines + 1;
      ++lines;
    }
  EXPECT_EQ("\r\n", text_.substr(text_.size() - 2));
  size_t block_lines = 0;
  for (const CityListEntry& city : list_.cities)
    block_lines += 2 + 2 * city.RoadCount;
  EXPECT_EQ(block_lines, lines) << "lines after the last block";
}

TEST_F(CitiesDataTest, ThirtyFourDistinctCitiesWithOneToFourRoads) {
  std::set<std::string> names;
  for (const CityListEntry& city : list_.cities) {
    names.emplace(city.CityName);
    EXPECT_GE(city.RoadCount, 1) << city.CityName;
    EXPECT_LE(city.RoadCount, kMaxRoads) << city.CityName;
  }
  EXPECT_EQ(34u, names.size());
}

TEST_F(CitiesDataTest, EveryRoadLeadsToACityAndBackWithTheSameMiles) {
  for (int k = 1; k <= 34; ++k) {
    const CityListEntry& city = list_.City(k);
    for (int r = 0; r < city.RoadCount; ++r) {
      const int to = list_.FindCity(city.RoadDestination[r]);
      ASSERT_NE(0, to) << city.CityName << " -> " << city.RoadDestination[r];
      EXPECT_NE(k, to) << city.CityName;
      EXPECT_GT(city.RoadMiles[r], 0) << city.CityName;
      const CityListEntry& back = list_.City(to);
      int found = 0;
      for (int b = 0; b < back.RoadCount; ++b)
        if (back.RoadDestination[b] == city.CityName) {
          ++found;
          EXPECT_EQ(city.RoadMiles[r], back.RoadMiles[b])
              << city.CityName << " <-> " << back.CityName;
        }
      EXPECT_EQ(1, found) << back.CityName << " has no single road back to "
                          << city.CityName;
    }
  }
}

TEST_F(CitiesDataTest, EveryCityHasARoadANewPlayerCanAfford) {
  for (const CityListEntry& city : list_.cities) {
    float shortest = 1e9f;
    for (int r = 0; r < city.RoadCount; ++r)
      shortest = std::min(shortest, city.RoadMiles[r]);
    EXPECT_LE(shortest, 250) << city.CityName;
  }
}

TEST_F(CitiesDataTest, EveryCityCanBeReachedFromTheFirst) {
  std::set<int> reached = {1};
  std::queue<int> open;
  open.push(1);
  while (!open.empty()) {
    const CityListEntry& city = list_.City(open.front());
    open.pop();
    for (int r = 0; r < city.RoadCount; ++r) {
      const int to = list_.FindCity(city.RoadDestination[r]);
      if (to != 0 && reached.insert(to).second) open.push(to);
    }
  }
  EXPECT_EQ(34u, reached.size());
}

}  // namespace
}  // namespace morv
