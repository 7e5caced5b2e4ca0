#include "common/basic_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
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

// The print form by its definition, through the C library's own printf and
// strtod: the fewest %E digits (up to max_digits) that read back as the
// value; written out in full unless the exponent is below -7 or reaches
// max_digits; trailing zeros of a fraction cut.
std::string PrintfForm(double value, int max_digits, bool single) {
  if (value == 0) return " 0";
  char buffer[128];
  int digits = 1;
  for (; digits < max_digits; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*E", digits - 1, value);
    const double back = std::strtod(buffer, nullptr);
    if (single ? static_cast<float>(back) == static_cast<float>(value)
               : back == value)
      break;
  }
  std::snprintf(buffer, sizeof buffer, "%.*E", digits - 1, value);
  const int exponent = std::atoi(std::strchr(buffer, 'E') + 1);
  std::string text, tail;
  if (exponent >= max_digits || exponent < -7) {
    text = buffer;
    tail = text.substr(text.find('E'));
    text.erase(text.find('E'));
  } else {
    const int decimals = digits - 1 - exponent;
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals > 0 ? decimals : 0,
                  value);
    text = buffer;
  }
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return (value < 0 ? "" : " ") + text + tail;
}

// Whole numbers at the edges of the plain form and of exactness, and values
// of every magnitude drawn at random, print exactly as printf forms them.
TEST(NumberTextTest, AgreesWithThePrintfFormEverywhere) {
  const double edges[] = {1,
                          9,
                          10,
                          99,
                          9999999,
                          10000000,
                          10000001,
                          16777215,
                          16777216,
                          16777217,
                          33554430,
                          1e15,
                          1e15 + 1,
                          9007199254740991.0,
                          9007199254740992.0,
                          9007199254740994.0,
                          9999999999999998.0,
                          1e16,
                          1e-7,
                          1.5e-7,
                          9.99e-8,
                          0.5,
                          123.25,
                          1e30,
                          3.4e38};
  for (const double edge : edges)
    for (const double value : {edge, -edge}) {
      EXPECT_EQ(PrintfForm(static_cast<float>(value), 7, true),
                NumberText(static_cast<float>(value)))
          << value;
      EXPECT_EQ(PrintfForm(value, 16, false), NumberTextDouble(value)) << value;
    }
  std::mt19937_64 random(19);
  std::uniform_real_distribution<double> exponent(-12, 20);
  std::uniform_int_distribution<int> whole(-20000000, 20000000);
  for (int i = 0; i < 20000; ++i) {
    double value = std::pow(10.0, exponent(random));
    if (i % 3 == 0) value = -value;
    if (i % 5 == 0) value = whole(random) / (i % 2 == 0 ? 1.0 : 100.0);
    const float single = static_cast<float>(value);
    ASSERT_EQ(PrintfForm(single, 7, true), NumberText(single)) << single;
    ASSERT_EQ(PrintfForm(value, 16, false), NumberTextDouble(value)) << value;
  }
}

TEST(NumberTextTest, InfinityAndNanAreWrittenAsPrintfWritesThem) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(" INF", NumberTextDouble(inf));
  EXPECT_EQ("-INF", NumberText(-std::numeric_limits<float>::infinity()));
  EXPECT_EQ(" NAN", NumberTextDouble(std::nan("")));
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
      {"0.1000000000000000055511151231257827", 0.1},
      {"+2.5", 2.5},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(c.want, LeadingNumber(c.text)) << '"' << c.text << '"';
}

// Long fractions read to the nearest double, as strtod reads them, and a
// number too large for a double reads as infinity rather than 0.
TEST(LeadingNumberTest, ReadsLongNumbersAsStrtodDoes) {
  const std::string texts[] = {
      "3.14159265358979323846264338327950288",
      "-0.30000000000000004",
      "123456789.987654321",
      "2.2250738585072011e-308",  // the exponent is not read: 2.225...
      std::string(400, '9'),
      "-" + std::string(400, '9') + ".5",
      "0." + std::string(400, '0') + "1",
  };
  for (const std::string& text : texts) {
    const double want = std::strtod(
        text.substr(0, text.find_first_not_of("+-.0123456789")).c_str(),
        nullptr);
    EXPECT_EQ(want, LeadingNumber(text)) << text.substr(0, 40);
  }
  EXPECT_EQ(std::numeric_limits<double>::infinity(),
            LeadingNumber(std::string(400, '9')));
}

}  // namespace
}  // namespace morv
