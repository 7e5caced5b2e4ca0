// Numbers as the game shows, stores and reads them: the print form of a
// number in a message, rounding into whole-number fields, and the leading
// number of a typed reply or a text line.
#ifndef MORV_COMMON_BASIC_NUMBER_H_
#define MORV_COMMON_BASIC_NUMBER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace morv {

// Rounds to the nearest whole number, halves to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), clamped to the 32-bit range.
int32_t RoundHalfEven(double value);

// The same rounding without the clamp: a value too large to have a
// fraction, an infinity or a NaN comes back unchanged.
double NearestEven(double value);

// The whole part of a value: the value rounded down.
int32_t WholePart(double value);

// A single-precision number as a message shows it: the shortest form with up
// to 7 significant digits, led by a blank when not negative (" 25", "-3",
// " 2.5", " 1.234568E+07").
std::string NumberText(float value);

// The same for a double-precision value, with up to 16 significant digits.
std::string NumberTextDouble(double value);

// A whole number as plain decimal text, without any blank ("25", "-3").
std::string DecimalText(long long value);

// The leading decimal number of a text: leading blanks skipped, an optional
// sign, digits with an optional fraction. A text that does not start with a
// number reads as 0.
double LeadingNumber(std::string_view text);

}  // namespace morv

#endif  // MORV_COMMON_BASIC_NUMBER_H_
