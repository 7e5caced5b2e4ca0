// Scanning the "@" codes of a text, and the caller's colour and cursor
// sequences.
#include "door/text_codes.h"

#include <cstring>

namespace morv::door {
namespace {

// Reads the "@" codes of a text and builds the escape sequences for colours and cursor places.
// ScanCode classifies one code and gives its length, so a caller steps through a text by adding
// that length to its position. Colours go through PutColourSequence, which also fills a table at
// compile time; AnsiColour copies from that table when the pair is in range and formats the bytes
// otherwise. No state is kept between calls.
int HexDigit(std::string_view text, size_t i) {
  if (i >= text.size()) return 0;
  char c = text[i];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// The PC palette and ANSI number red and blue the other way round: 1 (blue) gives 34 and 4 (red)
// gives 31.
constexpr int AnsiColourCode(int colour) {
  constexpr int kCodes[8] = {30, 34, 32, 36, 31, 35, 33, 37};
  if (colour >= 0 && colour <= 7) return kCodes[colour];
  return colour;
}

// Writes the decimal digits of `number` at `out`; the end.
constexpr char* PutNumber(char* out, int number) {
  // Unsigned, so that the most negative int has its magnitude too.
  unsigned magnitude = static_cast<unsigned>(number);
  if (number < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;
  }
  // Ten digits hold the largest 32-bit magnitude. They come out lowest first and are copied back
  // reversed; the do loop makes 0 print as "0".
  char digits[10] = {};
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n > 0) *out++ = digits[--n];
  return out;
}

// The sequence's bytes at `out` (room for 30); their count.
constexpr int PutColourSequence(char* out, int foreground, int background) {
  int intensity = 0;
  if (foreground > 7) {
    // Taken off once only: 14 becomes 6, sent as 33, while 23 becomes 15, which has no ANSI code
    // and is sent as 15.
    foreground -= 8;
    intensity = 1;
  }
  char* at = out;
  *at++ = '\x1b';
  *at++ = '[';
  at = PutNumber(at, intensity);
  *at++ = ';';
  at = PutNumber(at, AnsiColourCode(foreground));
  *at++ = ';';
  // Summed unsigned: a background near the top of int would overflow.
  at = PutNumber(
      at, static_cast<int>(static_cast<unsigned>(AnsiColourCode(background)) +
                           10u));
  *at++ = 'm';
  return static_cast<int>(at - out);
}

constexpr int kTableForegrounds = 32, kTableBackgrounds = 16;
// The longest table sequence has 10 bytes, as both colour numbers stay at two digits.
struct TableEntry {
  char bytes[15];
  unsigned char size;
};
struct ColourTable {
  TableEntry entries[kTableForegrounds][kTableBackgrounds];
};

constexpr ColourTable MakeColourTable() {
  ColourTable table{};
  for (int f = 0; f < kTableForegrounds; ++f)
    for (int b = 0; b < kTableBackgrounds; ++b) {
      char bytes[31] = {};
      const int size = PutColourSequence(bytes, f, b);
      TableEntry& entry = table.entries[f][b];
      for (int i = 0; i < size; ++i) entry.bytes[i] = bytes[i];
      entry.size = static_cast<unsigned char>(size);
    }
  return table;
}

constexpr ColourTable kColourTable = MakeColourTable();

}  // namespace

TextCode ScanCode(std::string_view text, size_t at) {
  TextCode code;
  char next = at + 1 < text.size() ? text[at + 1] : '\0';
  char third = at + 2 < text.size() ? text[at + 2] : '\0';
  // Case matters: "@Xb1" is the blink followed by a "1", but "@XB1" is foreground 1 on background
  // 11.
  if (next == 'X' && (third == 'b' || third == 'i' || third == 'n')) {
    code.kind = third == 'b'   ? CodeKind::kBlink
                : third == 'i' ? CodeKind::kInverse
                               : CodeKind::kNormal;
    code.length = 3;
  } else if (next == 'X') {
    code.kind = CodeKind::kColour;
    code.background = HexDigit(text, at + 2);
    code.foreground = HexDigit(text, at + 3);
    // May reach past the end of the text, as for a final "@X", so a caller's loop must test for
    // less than the size, not for equality.
    code.length = 4;
  } else if (next == '@') {
    code.length = 2;
  } else {
    // Anything up to the next "@" is a token, spaces included: "@ home @" is one macro.
    size_t close = text.find('@', at + 1);
    if (close == std::string_view::npos) {
      code.length = 2;
    } else {
      code.kind = CodeKind::kMacro;
      code.token = text.substr(at, close - at + 1);
      code.length = close - at + 1;
    }
  }
  return code;
}

// The view points into the constant table, so it stays valid after the call.
std::string_view TableColour(int foreground, int background) {
  const TableEntry& entry = kColourTable.entries[foreground][background];
  return {entry.bytes, entry.size};
}

ControlSequence AnsiColour(int foreground, int background) {
  ControlSequence sequence;
  if (foreground >= 0 && foreground < kTableForegrounds && background >= 0 &&
      background < kTableBackgrounds) {
    const TableEntry& entry = kColourTable.entries[foreground][background];
    std::memcpy(sequence.bytes_, entry.bytes, sizeof entry.bytes);
    sequence.size_ = entry.size;
  } else {
    sequence.size_ = static_cast<unsigned char>(
        PutColourSequence(sequence.bytes_, foreground, background));
  }
  return sequence;
}

ControlSequence CursorPlace(int row, int column, char final_byte) {
  ControlSequence sequence;
  char* at = sequence.bytes_;
  *at++ = '\x1b';
  *at++ = '[';
  at = PutNumber(at, row);
  *at++ = ';';
  at = PutNumber(at, column);
  *at++ = final_byte;
  sequence.size_ = static_cast<unsigned char>(at - sequence.bytes_);
  return sequence;
}

}  // namespace morv::door
