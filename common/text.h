// Small text helpers shared by the programs: fixed-width fields, trimming
// and case changes on 8-bit text.
#ifndef MORV_COMMON_TEXT_H_
#define MORV_COMMON_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

namespace morv {

// The text cut to `width` characters or filled with blanks on the right.
std::string PadRight(std::string_view text, size_t width);

std::string TrimRight(std::string_view text);  // trailing blanks removed
std::string TrimLeft(std::string_view text);   // leading blanks removed
std::string Trim(std::string_view text);       // both ends

// Letters a to z turned into capitals (or the reverse); other bytes stay.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// The lines of a DOS text file, as views into `text`: a Ctrl-Z ends it (ANSI
// art keeps its SAUCE record after one), and CR LF, CR or LF ends a line.
std::vector<std::string_view> DosTextLines(std::string_view text);

// The same one at a time: the text up to its Ctrl-Z, and in that text the
// line that starts at `at` (less than its size), with `at` moved past the
// line's break.
std::string_view DosTextBody(std::string_view text);
std::string_view NextDosLine(std::string_view body, size_t& at);

}  // namespace morv

#endif  // MORV_COMMON_TEXT_H_
