// Code page 437 tables, and UTF-8 for callers.
#include "platform/cp437.h"

#include <array>
#include <unordered_map>

namespace morv::platform {
namespace {

// Bytes 0x00 to 0x1F and 0x7F to 0xFF; 0x20 to 0x7E are ASCII itself.
constexpr std::array<char16_t, 32> kControlGlyphs = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660',
    u'\u2022', u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A',
    u'\u266B', u'\u263C', u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6',
    u'\u00A7', u'\u25AC', u'\u21A8', u'\u2191', u'\u2193', u'\u2192', u'\u2190',
    u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};

constexpr char16_t kHouse = u'\u2302';  // 0x7F

constexpr std::array<char16_t, 128> kHighGlyphs = {
    // 0x80
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5',
    u'\u00E7', u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC',
    u'\u00C4', u'\u00C5',
    // 0x90
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB',
    u'\u00F9', u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5',
    u'\u20A7', u'\u0192',
    // 0xA0
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA',
    u'\u00BA', u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1',
    u'\u00AB', u'\u00BB',
    // 0xB0
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562',
    u'\u2556', u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C',
    u'\u255B', u'\u2510',
    // 0xC0
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E',
    u'\u255F', u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550',
    u'\u256C', u'\u2567',
    // 0xD0
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553',
    u'\u256B', u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C',
    u'\u2590', u'\u2580',
    // 0xE0
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5',
    u'\u03C4', u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6',
    u'\u03B5', u'\u2229',
    // 0xF0
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7',
    u'\u2248', u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2',
    u'\u25A0', u'\u00A0'};

// Characters a keyboard or input method may produce for a glyph whose
// code page 437 form is a different code point.
struct LookAlike {
  char32_t code_point;
  uint8_t byte;
};
constexpr LookAlike kLookAlikes[] = {
    {U'\u03B2', 0xE1},  // Greek beta for sharp s
    {U'\u03BC', 0xE6},  // Greek mu for micro sign
    {U'\u2126', 0xEA},  // ohm sign for omega
    {U'\u2211', 0xE4},  // n-ary sum for sigma
    {U'\u2208', 0xEE},  // element of for epsilon
    {U'\u00F8', 0xED},  // o with stroke for phi
    {U'\u2205', 0xED},  // empty set for phi
};

// ASCII look-alikes of 0x00 to 0x1F, then of 0x80 to 0xFF, sixteen a row.
constexpr char kControlAscii[] =
    " oo*****#o#oodd*"
    "><|!PS-|^v><L-^v";
constexpr char kHighAscii[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++#####"
    "aBGpSsutFOOd8oen"
    "=+><()/~o..vn2# ";
static_assert(sizeof(kControlAscii) == 32 + 1);
static_assert(sizeof(kHighAscii) == 128 + 1);

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) {
  if (byte < 0x20) return kControlGlyphs[byte];
  if (byte < 0x7F) return byte;
  if (byte == 0x7F) return kHouse;
  return kHighGlyphs[byte - 0x80];
}

std::optional<uint8_t> UnicodeToCp437(char32_t code_point) {
  static const auto* const kReverse = [] {
    auto* map = new std::unordered_map<char32_t, uint8_t>;
    for (const LookAlike& look_alike : kLookAlikes) {
      (*map)[look_alike.code_point] = look_alike.byte;
    }
    // 0x00 is left out: it shares the blank with 0x20.
    for (int byte = 1; byte < 256; ++byte) {
      (*map)[Cp437ToUnicode(static_cast<uint8_t>(byte))] =
          static_cast<uint8_t>(byte);
    }
    return map;
  }();
  auto it = kReverse->find(code_point);
  if (it == kReverse->end()) return std::nullopt;
  return it->second;
}

char Cp437ToAscii(uint8_t byte) {
  if (byte < 0x20) return kControlAscii[byte];
  if (byte < 0x7F) return static_cast<char>(byte);
  if (byte == 0x7F) return '^';
  return kHighAscii[byte - 0x80];
}

bool IsTerminalControl(uint8_t byte) {
  switch (byte) {
    case 0x00:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0C:
    case 0x0D:
    case 0x1B:
    case 0x7F:
      return true;
    default:
      return false;
  }
}

void AppendCp437AsUtf8(uint8_t byte, std::string& out) {
  if (byte < 0x80 && (byte >= 0x20 || IsTerminalControl(byte))) {
    out += static_cast<char>(byte);
    return;
  }
  char32_t c = Cp437ToUnicode(byte);
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
  } else {  // every glyph of code page 437 is in the basic plane
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (c & 0x3F));
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (char c : text) AppendCp437AsUtf8(static_cast<uint8_t>(c), out);
  return out;
}

std::optional<uint8_t> Utf8ToCp437::Add(uint8_t byte) {
  if (remaining_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      code_point_ = (code_point_ << 6) | (byte & 0x3F);
      if (--remaining_ > 0) return std::nullopt;
      bool valid = code_point_ >= minimum_ && code_point_ <= 0x10FFFF &&
                   (code_point_ < 0xD800 || code_point_ > 0xDFFF);
      if (!valid) return std::nullopt;
      return UnicodeToCp437(code_point_);
    }
    remaining_ = 0;  // cut short: the byte starts afresh
  }
  if (byte < 0x80) return byte;
  if (byte >= 0xC2 && byte <= 0xF4) {
    remaining_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    minimum_ = remaining_ == 3 ? 0x10000 : remaining_ == 2 ? 0x800 : 0x80;
    code_point_ = byte & (0x3F >> remaining_);
  }
  // Other bytes cannot start a character.
  return std::nullopt;
}

void Utf8ToCp437::Feed(std::string_view bytes, std::string& out) {
  for (char c : bytes) {
    std::optional<uint8_t> byte = Add(static_cast<uint8_t>(c));
    if (byte) out += static_cast<char>(*byte);
  }
}

}  // namespace morv::platform
