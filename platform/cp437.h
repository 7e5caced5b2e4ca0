// Code page 437, the PC's character set: what each byte looks like as
// Unicode, which byte a Unicode character typed on a terminal stands for,
// a plain ASCII look-alike for terminals that cannot show Unicode, and the
// conversion both ways for a caller whose terminal speaks UTF-8.
#ifndef MORV_PLATFORM_CP437_H_
#define MORV_PLATFORM_CP437_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// True for the control bytes a caller's terminal acts on when a BBS screen
// sends them: NUL, BEL, BS, HT, LF, FF, CR and ESC, and DEL. They go to a
// UTF-8 terminal as they are, so escape sequences pass untouched.
bool IsTerminalControl(uint8_t byte);

// CP437 text as UTF-8. Terminal controls stay themselves; every other byte
// becomes its glyph, the other control bytes included: a BBS screen means
// 0x10 as the pointer it shows, and SO, SI or ENQ sent raw would switch
// the terminal's character set or make it answer.
std::string Cp437ToUtf8(std::string_view text);
void AppendCp437AsUtf8(uint8_t byte, std::string& out);

// UTF-8 from a caller's terminal back to CP437, fed in pieces of any size.
// Bytes below 0x80 are themselves; a character CP437 has no glyph for, an
// invalid or overlong form, and a character cut short are dropped.
class Utf8ToCp437 {
 public:
  // Takes the next byte; returns the CP437 byte it completes, or nothing.
  std::optional<uint8_t> Add(uint8_t byte);
  void Feed(std::string_view bytes, std::string& out);
  // Drops a character begun but not finished.
  void Reset() { remaining_ = 0; }
  bool pending() const { return remaining_ > 0; }

 private:
  char32_t code_point_ = 0;
  char32_t minimum_ = 0;  // the least code point of this length
  int remaining_ = 0;     // continuation bytes still to come
};

}  // namespace morv::platform

#endif  // MORV_PLATFORM_CP437_H_
