// Each field's rules: what a reply makes of it and which replies are
// refused with the record left alone.
#include "editor/record_edits.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text.h"

namespace morv::editor {
namespace {

constexpr int kRefused = -999;  // the want of a refused reply

TEST(ReplyTest, OneItemWithoutTheBlanksAtItsEnds) {
  EXPECT_EQ("Joe Bloggs", ReplyItem("  Joe Bloggs  "));
  EXPECT_EQ("", ReplyItem("   "));
  EXPECT_EQ(std::nullopt, ReplyItem("1,000"));
  EXPECT_EQ(std::nullopt, ReplyItem(","));

  EXPECT_EQ(std::nullopt, ReplyNumber(""));
  EXPECT_EQ(0.0, ReplyNumber("lots"));
  EXPECT_EQ(12.5, ReplyNumber(" 12.5 troops"));
}

PlayerRecord SamplePlayer() {
  PlayerRecord p;
  p.Name = PadRight("Old Name", kPlayerNameWidth);
  p.Food = 40;
  p.Troops = 100;
  p.Commandos = 90;
  p.CityNumber = 7;
  p.SearchMap = FreshSearchMap();
  return p;
}

TEST(EditNameTest, KeptAsTypedAndCutTo35) {
  struct Case {
    const char* reply;
    const char* want;  // null: refused
  };
  const Case cases[] = {
      {"x", "x"},
      {"Mixed Case name", "Mixed Case name"},
      {"1234567890123456789012345678901234567890",
       "12345678901234567890123456789012345"},
      {"", nullptr},
      {" ", nullptr},
  };
  for (const Case& c : cases) {
    PlayerRecord p = SamplePlayer();
    const bool took = EditName(p, c.reply);
    EXPECT_EQ(c.want != nullptr, took) << c.reply;
    EXPECT_EQ(PadRight(c.want ? c.want : "Old Name", kPlayerNameWidth), p.Name)
        << c.reply;
    PlayerRecord others = p;
    others.Name = SamplePlayer().Name;
    EXPECT_EQ(SamplePlayer(), others) << c.reply << ": only the name changes";
  }
}

// Troops, commandos, food, the city's cache and the base garrisons take the
// same counts.
TEST(CountEditTest, RoundedHalfToEvenFromZeroToTheFieldsLargest) {
  struct Case {
    const char* reply;
    int64_t want;
  };
  const Case cases[] = {
      {"250", 250},
      {"2.5", 2},
      {"3.5", 4},
      {"12 troops", 12},
      {"0", 0},
      {"abc", 0},  // not a number reads as 0
      {"2147483647", 2147483647},
      {"", kRefused},
      {"-1", kRefused},
      {"-0.4", kRefused},
      {"2147483648", kRefused},
      {"99999999999999999999999", kRefused},
  };
  for (const Case& c : cases) {
    const int32_t want = c.want == kRefused ? -5 : static_cast<int32_t>(c.want);
    PlayerRecord p = SamplePlayer();
    p.Troops = p.Commandos = p.Food = -5;
    EXPECT_EQ(c.want != kRefused, EditTroops(p, c.reply)) << c.reply;
    EXPECT_EQ(c.want != kRefused, EditCommandos(p, c.reply)) << c.reply;
    EXPECT_EQ(c.want != kRefused, EditFood(p, c.reply)) << c.reply;
    EXPECT_EQ(want, p.Troops) << c.reply;
    EXPECT_EQ(want, p.Commandos) << c.reply;
    EXPECT_EQ(want, p.Food) << c.reply;

    CityRecord city;
    city.CacheFood = city.CacheFuel = -5;
    city.BaseTroops = {-5, -5, -5, -5};
    EditCacheFood(city, c.reply);
    EditCacheFuel(city, c.reply);
    EXPECT_EQ(c.want != kRefused, EditBaseTroops(city, 3, c.reply));
    EXPECT_EQ(want, city.CacheFood) << c.reply;
    EXPECT_EQ(want, city.CacheFuel) << c.reply;
    EXPECT_EQ((std::array<int32_t, 4>{-5, -5, want, -5}), city.BaseTroops)
        << c.reply;
  }
}

TEST(EditLocationTest, OneTo34AndAFreshMapForAnotherCity) {
  struct Case {
    const char* reply;
    int want;
  };
  const Case cases[] = {{"34", 34},        {"1", 1},
                        {"1.5", 2},        {"7", 7},
                        {"0", kRefused},   {"35", kRefused},
                        {"0.6", kRefused}, {"34.2", kRefused},
                        {"", kRefused},    {"Boston", kRefused}};
  for (const Case& c : cases) {
    PlayerRecord p = SamplePlayer();
    EXPECT_EQ(c.want != kRefused, EditLocation(p, c.reply)) << c.reply;
    if (c.want == kRefused) {
      EXPECT_EQ(SamplePlayer(), p) << c.reply;
      continue;
    }
    EXPECT_EQ(c.want, p.CityNumber) << c.reply;
    // The same city keeps its map; another city's map is built afresh.
    EXPECT_EQ(c.want == 7 ? FreshSearchMap() : PadRight("x", kSearchMapWidth),
              p.SearchMap)
        << c.reply;
  }
}

TEST(EditOwnerTest, InvadersAPlayerOrNoOne) {
  struct Case {
    const char* reply;
    int want;
  };
  const Case cases[] = {
      {"0", 0},           {"1", 1},          {"50", 50},       {"100", 100},
      {"7.4", 7},         {"abc", 0},        {"51", kRefused}, {"99", kRefused},
      {"50.6", kRefused}, {"101", kRefused}, {"-1", kRefused}, {"", kRefused},
  };
  for (const Case& c : cases) {
    CityRecord city;
    city.Owner = 12;
    EXPECT_EQ(c.want != kRefused, EditOwner(city, c.reply)) << c.reply;
    EXPECT_EQ(c.want == kRefused ? 12 : c.want, city.Owner) << c.reply;
  }
}

TEST(EditCommPostTest, InsideTheGridNeverACornerNorTheCentre) {
  struct Case {
    int other;  // the coordinate that stays
    const char* reply;
    int want;
  };
  const Case cases[] = {
      {5, "4", 4},         {5, "4.5", 4},       {5, "10", 10},
      {1, "2", 2},         {5, "5", kRefused},  {1, "1", kRefused},
      {1, "10", kRefused}, {10, "1", kRefused}, {10, "10", kRefused},
      {3, "0", kRefused},  {3, "11", kRefused}, {3, "10.6", kRefused},
      {3, "", kRefused},   {3, "-2", kRefused},
  };
  for (const Case& c : cases) {
    CityRecord x_moves;
    x_moves.CommPostX = 3;
    x_moves.CommPostY = c.other;
    EXPECT_EQ(c.want != kRefused, EditCommPostX(x_moves, c.reply))
        << "X := " << c.reply << " at Y " << c.other;
    EXPECT_EQ(c.want == kRefused ? 3 : c.want, x_moves.CommPostX) << c.reply;
    EXPECT_EQ(c.other, x_moves.CommPostY);

    CityRecord y_moves;
    y_moves.CommPostX = c.other;
    y_moves.CommPostY = 3;
    EXPECT_EQ(c.want != kRefused, EditCommPostY(y_moves, c.reply))
        << "Y := " << c.reply << " at X " << c.other;
    EXPECT_EQ(c.want == kRefused ? 3 : c.want, y_moves.CommPostY) << c.reply;
    EXPECT_EQ(c.other, y_moves.CommPostX);
  }
}

TEST(BaseNumberTest, OneToFourRounded) {
  EXPECT_EQ(1, BaseNumber("1"));
  EXPECT_EQ(4, BaseNumber("4"));
  EXPECT_EQ(2, BaseNumber("1.5"));
  EXPECT_EQ(2, BaseNumber("2.5"));
  for (const char* refused : {"0", "5", "0.6", "4.1", "", "-1", "NW"})
    EXPECT_EQ(std::nullopt, BaseNumber(refused)) << refused;
  CityRecord city;
  EXPECT_FALSE(EditBaseTroops(city, 5, "100"));
  EXPECT_EQ(CityRecord{}, city);
}

}  // namespace
}  // namespace morv::editor
