#include "common/basic_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace morv {
namespace {

struct TextCase {
  float value;
  const char* want;
};

TEST(NumberTextTest, ShortestFormLedByBlankWhenNotNegative) {
  const TextCase cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {25.0f, " 25"},
      {-3.0f, "-3"},
      {2.5f, " 2.5"},
      {-0.5f, "-0.5"},
      {500.0f, " 500"},
      {1234567.0f, " 1234567"},
      {9999999.0f, " 9999999"},
      {0.1f, " 0.1"},  // the shortest text that reads back as this float
      {0.75f, " 0.75"},
      {1e7f, " 1E+07"},
      {-1e7f, "-1E+07"},
      {12345678.0f, " 1.234568E+07"},
      {15000000.0f, " 1.5E+07"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(c.want, NumberText(c.value)) << c.want;
}

// A float that needs more than 7 digits to read back is shown rounded to 7
// digits, in the shortest form of that rounding: 3.3000002 shows as 3.3.
TEST(NumberTextTest, RoundedToSevenDigitsWithoutTrailingZeros) {
  const TextCase cases[] = {
      {1.0f + std::numeric_limits<float>::epsilon(), " 1"},  // 1.0000001
      {1.1f * 3.0f, " 3.3"},                                 // 3.3000002
      {0.3f + 0.6f, " 0.9"},                                 // 0.90000004
      {-(1.1f * 3.0f), "-3.3"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(c.want, NumberText(c.value)) << c.want;
}

TEST(NumberTextTest, DoubleUsesSixteenDigits) {
  struct Case {
    double value;
    const char* want;
  };
  const Case cases[] = {
      {0.0, " 0"},
      {0.1, " 0.1"},
      {-2.5, "-2.5"},
      {1234567890123456.0, " 1234567890123456"},
      {1e16, " 1E+16"},
      {12345678901234567.0, " 1.234567890123457E+16"},
      {12345678.0, " 12345678"},  // a float would need an exponent here
      {1.0 / 3.0, " 0.3333333333333333"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, NumberTextDouble(c.value)) << c.want;
}

TEST(NumberTextTest, DoubleRoundedToSixteenDigitsWithoutTrailingZeros) {
  EXPECT_EQ(" 0.3", NumberTextDouble(0.1 + 0.2));  // 0.30000000000000004
}

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    int32_t want;
  };
  const Case cases[] = {
      {2.5, 2},  {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2},
      {-0.5, 0}, {2.4, 2}, {2.6, 3},   {-2.6, -3}, {7.0, 7}, {0.0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, RoundHalfEven(c.value)) << c.value;
}

TEST(RoundHalfEvenTest, HugeValuesAreClampedToTheFieldRange) {
  EXPECT_EQ(std::numeric_limits<int32_t>::max(), RoundHalfEven(3e9));
  EXPECT_EQ(std::numeric_limits<int32_t>::min(), RoundHalfEven(-3e9));
  EXPECT_EQ(std::numeric_limits<int32_t>::max(), RoundHalfEven(1e30));
  EXPECT_EQ(std::numeric_limits<int32_t>::max(),
            RoundHalfEven(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(2147483647, RoundHalfEven(2147483647.0));
  EXPECT_EQ(-2147483647, RoundHalfEven(-2147483647.0));
}

TEST(NearestEvenTest, AgreesWithTheLibraryRoundingAtTheEdges) {
  const double cases[] = {0.49999999999999994,
                          -0.49999999999999994,
                          0.5,
                          1.5,
                          -1.5,
                          1e15 + 0.5,
                          4503599627370495.5,
                          -4503599627370495.5,
                          4503599627370496.0,
                          9007199254740993.0,
                          1e300,
                          -1e300,
                          -0.0,
                          0.0,
                          -0.3,
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
  for (double value : cases) {
    double want = std::nearbyint(value);
    double got = NearestEven(value);
    EXPECT_EQ(want, got) << value;
    EXPECT_EQ(std::signbit(want), std::signbit(got)) << value;
  }
  EXPECT_TRUE(
      std::isnan(NearestEven(std::numeric_limits<double>::quiet_NaN())));
}

TEST(WholePartTest, RoundsDown) {
  EXPECT_EQ(1, WholePart(1.9));
  EXPECT_EQ(-2, WholePart(-1.5));
  EXPECT_EQ(-1, WholePart(-0.1));
  EXPECT_EQ(3, WholePart(3.0));
  EXPECT_EQ(std::numeric_limits<int32_t>::min(), WholePart(-1e12));
}

TEST(LeadingNumberTest, ReadsTheLeadingDecimalNumber) {
  struct Case {
    const char* text;
    double want;
  };
  const Case cases[] = {
      {"  42abc", 42},
      {"-7", -7},
      {"3.75 miles", 3.75},
      {"abc", 0},
      {"", 0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"1e3", 1},
      {"12 34", 12},
      {"5.", 5},
      {"-", 0},
      {".", 0},
      {"- 5", 0},
      {"+8", 8},
      {"007", 7},
      {"1.2.3", 1.2},
      {"-123456789012345", -123456789012345.0},
      {"98765432109876543210", 98765432109876543210.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(c.want, LeadingNumber(c.text)) << '"' << c.text << '"';
}

}  // namespace
}  // namespace morv
