#include "common/city_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace morv {
namespace {

using Lines = std::vector<std::string>;

// Blocks of a well-formed file: city k is "Town k" with (k % 4) + 1 roads,
// road r leading to the r-th city after it over k * 10 + r miles. Tests
// replace single blocks to make the case they need.
std::vector<Lines> Blocks(int count) {
  std::vector<Lines> blocks;
  for (int k = 1; k <= count; ++k) {
    int roads = k % 4 + 1;
    Lines block = {"Town " + std::to_string(k), std::to_string(roads)};
    for (int r = 1; r <= roads; ++r) {
      block.push_back("Town " + std::to_string((k + r - 1) % 34 + 1));
      block.push_back(std::to_string(k * 10 + r));
    }
    blocks.push_back(block);
  }
  return blocks;
}

std::string Join(const std::vector<Lines>& blocks, const std::string& eol) {
  std::string text;
  for (const Lines& block : blocks)
    for (const std::string& line : block) text += line + eol;
  return text;
}

TEST(ParseCityListTest, ReadsAllBlocksWithEitherLineEnd) {
  for (std::string eol : {"\r\n", "\n"}) {
    std::vector<Lines> blocks = Blocks(34);
    blocks[0] = {"Boston", "2", "New York", "215.5", "Albany", "170"};
    CityListParse parse = ParseCityList(Join(blocks, eol));
    ASSERT_EQ("", parse.error) << "line end " << eol.size();

    const CityListEntry& boston = parse.list.City(1);
    EXPECT_EQ("Boston", boston.CityName);
    EXPECT_EQ(2, boston.RoadCount);
    EXPECT_EQ("New York", boston.RoadDestination[0]);
    EXPECT_FLOAT_EQ(215.5f, boston.RoadMiles[0]);
    EXPECT_EQ("Albany", boston.RoadDestination[1]);
    EXPECT_FLOAT_EQ(170.0f, boston.RoadMiles[1]);
    EXPECT_EQ("", boston.RoadDestination[2]);

    for (int k = 2; k <= 34; ++k) {
      const CityListEntry& city = parse.list.City(k);
      EXPECT_EQ("Town " + std::to_string(k), city.CityName);
      ASSERT_EQ(k % 4 + 1, city.RoadCount) << k;
      for (int r = 1; r <= city.RoadCount; ++r) {
        EXPECT_EQ("Town " + std::to_string((k + r - 1) % 34 + 1),
                  city.RoadDestination[r - 1]);
        EXPECT_FLOAT_EQ(static_cast<float>(k * 10 + r), city.RoadMiles[r - 1]);
      }
    }
  }
}

TEST(ParseCityListTest, LastLineNeedNotEndAndLinesAreTakenWhole) {
  std::vector<Lines> blocks = Blocks(34);
  blocks[4] = {" Twin Falls ", "1", "boise", "99"};
  std::string text = Join(blocks, "\r\n");
  text.erase(text.size() - 2);  // no line end after the last miles
  CityListParse parse = ParseCityList(text);
  ASSERT_EQ("", parse.error);
  EXPECT_EQ(" Twin Falls ", parse.list.CityName(5));
  EXPECT_EQ("boise", parse.list.City(5).RoadDestination[0]);
  const CityListEntry& last = parse.list.City(34);
  EXPECT_FLOAT_EQ(343.0f, last.RoadMiles[2]);
}

TEST(ParseCityListTest, AListOutlivesTheTextAndTheParseItCameFrom) {
  CityList kept;
  {
    std::vector<Lines> blocks = Blocks(34);
    blocks[33] = {"Far Away Junction With A Long Name", "1", "Town 1", "7"};
    std::string text = Join(blocks, "\r\n");
    CityListParse parse = ParseCityList(text);
    ASSERT_EQ("", parse.error);
    kept = parse.list;
    text.assign(text.size(), '#');  // the file's text is gone
  }
  EXPECT_EQ("Far Away Junction With A Long Name", kept.CityName(34));
  EXPECT_EQ("Town 1", kept.City(34).RoadDestination[0]);
  EXPECT_EQ(34, kept.FindCity("Far Away Junction With A Long Name"));
  CityList moved = std::move(kept);
  EXPECT_EQ("Town 2", moved.CityName(2));
}

TEST(ParseCityListTest, FindCityMatchesExactly) {
  std::vector<Lines> blocks = Blocks(34);
  blocks[6] = {"Salt Lake City", "1", "Town 1", "500"};
  blocks[7] = {"Reno ", "1", "Town 1", "400"};
  CityListParse parse = ParseCityList(Join(blocks, "\r\n"));
  ASSERT_EQ("", parse.error);
  const CityList& list = parse.list;
  struct Case {
    const char* name;
    int want;
  };
  const Case cases[] = {
      {"Town 1", 1},
      {"Town 34", 34},
      {"Salt Lake City", 7},
      {"salt lake city", 0},
      {"SALT LAKE CITY", 0},
      {"Salt Lake City ", 0},
      {" Salt Lake City", 0},
      {"Reno ", 8},
      {"Reno", 0},
      {"Town", 0},
      {"", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, list.FindCity(c.name)) << '"' << c.name << '"';
}

TEST(ParseCityListTest, TooFewBlocksNamesTheCount) {
  struct Case {
    const char* name;
    std::string text;
    const char* count;
  };
  std::vector<Lines> thirty_three = Blocks(33);
  std::vector<Lines> name_only = Blocks(33);
  name_only.push_back({"Town 34"});  // the road count line is missing
  const Case cases[] = {
      {"empty file", "", "0"},
      {"33 blocks", Join(thirty_three, "\r\n"), "33"},
      {"last block without road count", Join(name_only, "\r\n"), "33"},
      {"one block", Join(Blocks(1), "\n"), "1"},
  };
  for (const Case& c : cases) {
    CityListParse parse = ParseCityList(c.text);
    EXPECT_NE(std::string::npos, parse.error.find(c.count))
        << c.name << ": " << parse.error;
    EXPECT_NE(std::string::npos, parse.error.find("34"))
        << c.name << ": " << parse.error;
  }
}

TEST(ParseCityListTest, RoadCountAboveFourIsAnErrorNamingTheCity) {
  for (const char* count : {"5", "-1"}) {
    std::vector<Lines> blocks = Blocks(34);
    blocks[2] = {"Denver", count, "Town 1", "1", "Town 2", "2",
                 "Town 4", "4",   "Town 5", "5", "Town 6", "6"};
    CityListParse parse = ParseCityList(Join(blocks, "\r\n"));
    EXPECT_NE(std::string::npos, parse.error.find("Denver")) << parse.error;
  }
}

TEST(ParseCityListTest, RoadsCutShortAreAnError) {
  std::vector<Lines> missing_pair = Blocks(34);
  missing_pair[33] = {"Seattle", "2", "Town 1", "120"};
  std::vector<Lines> missing_miles = Blocks(34);
  missing_miles[33] = {"Seattle", "1", "Town 1"};
  for (const auto& blocks : {missing_pair, missing_miles}) {
    CityListParse parse = ParseCityList(Join(blocks, "\r\n"));
    EXPECT_NE(std::string::npos, parse.error.find("Seattle")) << parse.error;
  }
}

TEST(ParseCityListTest, NumbersAreLeadingNumbersOfTheirLines) {
  std::vector<Lines> blocks = Blocks(34);
  blocks[0] = {"Miami", "2 roads", "Town 2", "far", "Town 3", "  310.5 mi"};
  CityListParse parse = ParseCityList(Join(blocks, "\r\n"));
  ASSERT_EQ("", parse.error);
  const CityListEntry& miami = parse.list.City(1);
  EXPECT_EQ(2, miami.RoadCount);
  EXPECT_FLOAT_EQ(0.0f, miami.RoadMiles[0]);
  EXPECT_FLOAT_EQ(310.5f, miami.RoadMiles[1]);
  EXPECT_EQ("Town 2", parse.list.CityName(2));  // the next block is intact
}

}  // namespace
}  // namespace morv
