// The in-band codes of the door's texts: "@X" colour codes (two hex digits,
// background then foreground), the blink, inverse and normal codes "@Xb",
// "@Xi" and "@Xn", "@@", and macros between two "@". A pure scanner shared
// by the output walk and the measure of a text's visible length; and the
// ANSI colour sequence the caller gets for a colour pair.
#ifndef MORV_DOOR_TEXT_CODES_H_
#define MORV_DOOR_TEXT_CODES_H_

#include <string>
#include <string_view>

namespace morv::door {

enum class CodeKind {
  kBlink,    // "@Xb"
  kInverse,  // "@Xi"
  kNormal,   // "@Xn"
  kColour,   // "@X" + background digit + foreground digit
  kNothing,  // "@@", or a lone "@" with the character after it
  kMacro,    // "@NAME@"
};

struct TextCode {
  CodeKind kind = CodeKind::kNothing;
  size_t length = 0;  // characters the code takes, from its "@"
  int foreground = 0, background = 0;  // kColour
  std::string token;                   // kMacro, both "@" included
};

// The code that starts at text[at], which must be "@". The letter codes
// win over the hexadecimal form, and a digit that is not hexadecimal, or
// missing at the end of the text, counts as 0.
TextCode ScanCode(std::string_view text, size_t at);

// "ESC[i;f;bm": intensity 1 for a foreground above 7, and the ANSI codes of
// the PC colours 0 to 7; other values pass through unchanged.
std::string AnsiColourSequence(int foreground, int background);

}  // namespace morv::door

#endif  // MORV_DOOR_TEXT_CODES_H_
