// Print form, rounding and parsing of game numbers.
#include "common/basic_number.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

// The value with `digits` significant digits in scientific form, as %.*E
// writes it: "1.500000E+07". The C library's conversions are used, not the
// C++ library's, whose rounding-mode checks would load the maths library
// into every program at start-up.
size_t Scientific(char* buffer, size_t size, double value, int digits) {
  const int length = std::snprintf(buffer, size, "%.*E", digits - 1, value);
  return length > 0 ? static_cast<size_t>(length) : 0;
}

// A whole number written out in decimal digits.
std::string WholeText(double value) {
  return std::to_string(static_cast<long long>(value));
}

// Cuts trailing zeros after a decimal point, and the point when nothing is
// left after it: 3.300000 -> 3.3, 2.000 -> 2.
void DropTrailingZeros(std::string& text) {
  if (text.find('.') == std::string::npos) return;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
}

// Shortest text that reads back as the same value with at most
// `max_digits` significant digits. Values from 1E-7 up to 10 ^ max_digits
// are written out in full; others get an exponent, written E+nn.
std::string Shortest(double value, int max_digits, bool single) {
  // A whole number below both 10 ^ max_digits and the first whole number
  // the type cannot hold exactly needs all its digits and no more: every
  // shorter rounding is a different whole number of the type.
  const double exact_limit = single ? 16777216.0 : 9007199254740992.0;
  if (std::fabs(value) < exact_limit &&
      std::fabs(value) < (single ? 1e7 : 1e16) &&
      value == static_cast<double>(static_cast<long long>(value)))
    return WholeText(value);
  if (!std::isfinite(value)) {
    // What %E writes for these.
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
  }
  char buffer[64];
  size_t length = 0;
  int digits = 1;
  for (; digits <= max_digits; ++digits) {
    length = Scientific(buffer, sizeof buffer, value, digits);
    if (digits == max_digits) break;
    const double back = std::strtod(buffer, nullptr);
    if (single ? static_cast<float>(back) == static_cast<float>(value)
               : back == value)
      break;
  }
  char* e = std::find(buffer, buffer + length, 'E');
  int exponent = 0;
  if (e != buffer + length) exponent = std::atoi(e + 1);
  if (exponent >= max_digits || exponent < -7) {
    // Drop trailing zeros of the mantissa: 1.500000E+07 -> 1.5E+07.
    std::string mantissa(buffer, e);
    DropTrailingZeros(mantissa);
    return mantissa + std::string(e, buffer + length);
  }
  const int decimals = digits - 1 - exponent;
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals > 0 ? decimals : 0,
                value);
  // A value that needs every digit may still end in zeros: 3.300000 -> 3.3.
  std::string text = buffer;
  DropTrailingZeros(text);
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
