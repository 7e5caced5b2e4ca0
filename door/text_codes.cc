// Scanning the "@" codes of a text, and the caller's colour sequences.
#include "door/text_codes.h"

#include <charconv>

#include "common/basic_number.h"

namespace morv::door {
namespace {

int HexDigit(std::string_view text, size_t i) {
  if (i >= text.size()) return 0;
  char c = text[i];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

void AppendNumber(std::string& text, int number) {
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, static_cast<size_t>(end - digits));
}

int AnsiColourCode(int colour) {
  static constexpr int kCodes[8] = {30, 34, 32, 36, 31, 35, 33, 37};
  if (colour >= 0 && colour <= 7) return kCodes[colour];
  return colour;
}

}  // namespace

TextCode ScanCode(std::string_view text, size_t at) {
  TextCode code;
  char next = at + 1 < text.size() ? text[at + 1] : '\0';
  char third = at + 2 < text.size() ? text[at + 2] : '\0';
  if (next == 'X' && (third == 'b' || third == 'i' || third == 'n')) {
    code.kind = third == 'b'   ? CodeKind::kBlink
                : third == 'i' ? CodeKind::kInverse
                               : CodeKind::kNormal;
    code.length = 3;
  } else if (next == 'X') {
    code.kind = CodeKind::kColour;
    code.background = HexDigit(text, at + 2);
    code.foreground = HexDigit(text, at + 3);
    code.length = 4;
  } else if (next == '@') {
    code.length = 2;
  } else {
    size_t close = text.find('@', at + 1);
    if (close == std::string_view::npos) {
      code.length = 2;
    } else {
      code.kind = CodeKind::kMacro;
      code.token = std::string(text.substr(at, close - at + 1));
      code.length = close - at + 1;
    }
  }
  return code;
}

std::string AnsiColourSequence(int foreground, int background) {
  int intensity = 0;
  if (foreground > 7) {
    foreground -= 8;
    intensity = 1;
  }
  int f = AnsiColourCode(foreground);
  int b = AnsiColourCode(background) + 10;
  // Put together in place: the sequence goes before nearly every text.
  std::string sequence = "\x1b[";
  AppendNumber(sequence, intensity);
  sequence += ';';
  AppendNumber(sequence, f);
  sequence += ';';
  AppendNumber(sequence, b);
  sequence += 'm';
  return sequence;
}

}  // namespace morv::door
