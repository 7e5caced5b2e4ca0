// Code page 437, the PC's character set: what each byte looks like as
// Unicode, which byte a Unicode character typed on a terminal stands for,
// and a plain ASCII look-alike for terminals that cannot show Unicode.
#ifndef MORV_PLATFORM_CP437_H_
#define MORV_PLATFORM_CP437_H_

#include <cstdint>
#include <optional>

namespace morv::platform {

// The glyph the PC's video page shows for `byte`. Control codes show as
// their graphic glyphs (0x01 is a smiling face); 0x00 shows as a blank.
char32_t Cp437ToUnicode(uint8_t byte);

// The byte whose glyph is `code_point`, or nothing when code page 437 has
// no such character. A few look-alikes map too (Greek beta for 0xE1).
std::optional<uint8_t> UnicodeToCp437(char32_t code_point);

// A printable ASCII character resembling the glyph of `byte`: box lines
// become + - |, shades and blocks #, accented letters their base letter.
char Cp437ToAscii(uint8_t byte);

}  // namespace morv::platform

#endif  // MORV_PLATFORM_CP437_H_
