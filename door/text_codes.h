// The in-band codes of the door's texts: "@X" colour codes (two hex digits,
// background then foreground), the blink, inverse and normal codes "@Xb",
// "@Xi" and "@Xn", "@@", and macros between two "@". A pure scanner shared
// by the output walk and the measure of a text's visible length.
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

}  // namespace morv::door

#endif  // MORV_DOOR_TEXT_CODES_H_
