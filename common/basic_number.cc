// Print form, rounding and parsing of game numbers.
#include "common/basic_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace morv {
namespace {

int32_t Clamp(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Shortest text that reads back as the same value with at most
// `max_digits` significant digits. Values from 1E-7 up to 10 ^ max_digits
// are written out in full; others get an exponent, written E+nn.
std::string Shortest(double value, int max_digits, bool single) {
  char buffer[64];
  int digits = 1;
  for (; digits < max_digits; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*E", digits - 1, value);
    double back = std::strtod(buffer, nullptr);
    if (single ? static_cast<float>(back) == static_cast<float>(value)
               : back == value)
      break;
  }
  std::snprintf(buffer, sizeof buffer, "%.*E", digits - 1, value);
  int exponent = std::atoi(std::strchr(buffer, 'E') + 1);
  if (exponent >= max_digits || exponent < -7) {
    // Drop trailing zeros of the mantissa: 1.500000E+07 -> 1.5E+07.
    std::string text = buffer;
    size_t e = text.find('E');
    std::string mantissa = text.substr(0, e);
    if (mantissa.find('.') != std::string::npos) {
      while (mantissa.back() == '0') mantissa.pop_back();
      if (mantissa.back() == '.') mantissa.pop_back();
    }
    return mantissa + text.substr(e);
  }
  int decimals = digits - 1 - exponent;
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals > 0 ? decimals : 0,
                value);
  std::string text = buffer;
  // A value that needs every digit may still end in zeros: 3.300000 -> 3.3.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

std::string WithSign(std::string digits, double value) {
  if (value < 0) return digits;
  return " " + digits;
}

}  // namespace

double NearestEven(double value) {
  // Adding 2^52 pushes every fraction out of the mantissa, rounded as the
  // hardware rounds (to even); taking it away again leaves the whole number.
  // This is nearbyint without the maths library, which the programs would
  // otherwise load for this one function.
  constexpr double kNoFraction = 4503599627370496.0;
  if (!(std::fabs(value) < kNoFraction)) return value;
  double whole = value < 0 ? (value - kNoFraction) + kNoFraction
                           : (value + kNoFraction) - kNoFraction;
  return std::copysign(whole, value);  // -0.3 gives -0, as nearbyint does
}

int32_t RoundHalfEven(double value) { return Clamp(NearestEven(value)); }

int32_t WholePart(double value) { return Clamp(std::floor(value)); }

std::string NumberText(float value) {
  if (value == 0) return " 0";
  return WithSign(Shortest(value, 7, true), value);
}

std::string NumberTextDouble(double value) {
  if (value == 0) return " 0";
  return WithSign(Shortest(value, 16, false), value);
}

std::string DecimalText(long long value) { return std::to_string(value); }

double LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+'))
    number += text[i++];
  bool any_digit = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    number += text[i++];
    any_digit = true;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      number += text[i++];
      any_digit = true;
    }
  }
  if (!any_digit) return 0;
  // A whole number of up to 15 digits is exact in a double: no need for
  // the library's conversion.
  if (number.find('.') == std::string::npos && number.size() <= 16) {
    size_t at = number[0] == '-' || number[0] == '+' ? 1 : 0;
    if (number.size() - at <= 15) {
      double whole = 0;
      for (size_t d = at; d < number.size(); ++d)
        whole = whole * 10 + (number[d] - '0');
      return number[0] == '-' ? -whole : whole;
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace morv
