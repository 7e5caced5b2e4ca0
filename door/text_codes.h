// The in-band codes of the door's texts: "@X" colour codes (two hex digits,
// background then foreground), the blink, inverse and normal codes "@Xb",
// "@Xi" and "@Xn", "@@", and macros between two "@". A pure scanner shared
// by the output walk and the measure of a text's visible length; and the
// ANSI sequences the caller gets for a colour pair and a cursor place.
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
  std::string_view token;              // kMacro, both "@" included
};

// The code that starts at text[at], which must be "@"; a macro's token is a
// view into `text`. The letter codes win over the hexadecimal form, and a
// digit that is not hexadecimal, or missing at the end of the text, counts
// as 0.
TextCode ScanCode(std::string_view text, size_t at);

// An escape sequence held in place: no text is made for it. It reads as
// the text of its bytes wherever one is taken.
class ControlSequence {
 public:
  ControlSequence() = default;
  std::string_view view() const { return {bytes_, size_}; }
  operator std::string_view() const { return view(); }
  bool empty() const { return size_ == 0; }

 private:
  friend ControlSequence AnsiColour(int foreground, int background);
  // The same from the table itself, for a foreground from 0 to 31 and a
  // background from 0 to 15.
  std::string_view TableColour(int foreground, int background);
  friend ControlSequence CursorPlace(int row, int column, char final_byte);
  char bytes_[31] = {};
  unsigned char size_ = 0;
};

// "ESC[i;f;bm": intensity 1 for a foreground above 7, and the ANSI codes of
// the PC colours 0 to 7; other values pass through unchanged. The
// foregrounds 0 to 31 on the backgrounds 0 to 15 come from a table made
// when the program is compiled.
ControlSequence AnsiColour(int foreground, int background);
// The same from the table itself, for a foreground from 0 to 31 and a
// background from 0 to 15.
std::string_view TableColour(int foreground, int background);
inline std::string AnsiColourSequence(int foreground, int background) {
  return std::string(AnsiColour(foreground, background).view());
}

// "ESC[row;column" and `final_byte` ('f' or 'H'), the numbers as given.
ControlSequence CursorPlace(int row, int column, char final_byte);

}  // namespace morv::door

#endif  // MORV_DOOR_TEXT_CODES_H_
