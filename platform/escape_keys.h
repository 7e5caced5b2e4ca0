// The keys a terminal names by escape sequence: the final letters of
// "ESC [" and "ESC O" and the numbers of "ESC [ n ~", shared by the
// console's and the caller's key decoders.
#ifndef MORV_PLATFORM_ESCAPE_KEYS_H_
#define MORV_PLATFORM_ESCAPE_KEYS_H_

#include <cstddef>
#include <optional>

namespace morv::platform {

// The one list of these keys: the console's decoder turns them into PC scan
// codes, the caller's decoder hands them on as they are.
enum class NamedKey {
  kUp,
  kDown,
  kRight,
  kLeft,
  kHome,
  kEnd,
  kInsert,
  kDelete,
  kPageUp,
  kPageDown,
  kF1,  // kF1 to kF12 follow one another
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kPasteStart,  // bracketed paste begins (ESC[200~) ...
  kPasteEnd,    // ... and ends (ESC[201~)
};
inline constexpr size_t kNamedKeyCount =
    static_cast<size_t>(NamedKey::kPasteEnd) + 1;

// Final letters of "ESC [" and "ESC O" sequences.
struct FinalLetterKey {
  char final_byte;
  NamedKey key;
};
inline constexpr FinalLetterKey kFinalLetterKeys[] = {
    {'A', NamedKey::kUp},   {'B', NamedKey::kDown}, {'C', NamedKey::kRight},
    {'D', NamedKey::kLeft}, {'H', NamedKey::kHome}, {'F', NamedKey::kEnd},
    {'P', NamedKey::kF1},   {'Q', NamedKey::kF2},   {'R', NamedKey::kF3},
    {'S', NamedKey::kF4},
};

// "ESC [ n ~" by the number n (VT220, xterm, PuTTY, rxvt).
struct TildeNumberKey {
  int number;
  NamedKey key;
};
inline constexpr TildeNumberKey kTildeNumberKeys[] = {
    {1, NamedKey::kHome},         {2, NamedKey::kInsert},
    {3, NamedKey::kDelete},       {4, NamedKey::kEnd},
    {5, NamedKey::kPageUp},       {6, NamedKey::kPageDown},
    {7, NamedKey::kHome},         {8, NamedKey::kEnd},
    {11, NamedKey::kF1},          {12, NamedKey::kF2},
    {13, NamedKey::kF3},          {14, NamedKey::kF4},
    {15, NamedKey::kF5},          {17, NamedKey::kF6},
    {18, NamedKey::kF7},          {19, NamedKey::kF8},
    {20, NamedKey::kF9},          {21, NamedKey::kF10},
    {23, NamedKey::kF11},         {24, NamedKey::kF12},
    {200, NamedKey::kPasteStart}, {201, NamedKey::kPasteEnd},
};

// The key a final letter names, if any.
inline std::optional<NamedKey> FinalLetterKeyOf(char final_byte) {
  for (const FinalLetterKey& entry : kFinalLetterKeys) {
    if (entry.final_byte == final_byte) return entry.key;
  }
  return std::nullopt;
}

// The key "ESC [ n ~" names, if any.
inline std::optional<NamedKey> TildeNumberKeyOf(int number) {
  for (const TildeNumberKey& entry : kTildeNumberKeys) {
    if (entry.number == number) return entry.key;
  }
  return std::nullopt;
}

// The key "ESC [ <parameters> <final>" names, given the first number of the
// parameters (-1 when there is none): "ESC [ n ~" by its number, or a final
// letter. Modified keys come as "1;5A"; with any other first number a final
// letter is no key (a cursor position report "24;80R" is not F3).
inline std::optional<NamedKey> CsiKeyOf(char final_byte, int first) {
  if (final_byte == '~') return TildeNumberKeyOf(first);
  if (first != -1 && first != 1) return std::nullopt;
  return FinalLetterKeyOf(final_byte);
}

}  // namespace morv::platform

#endif  // MORV_PLATFORM_ESCAPE_KEYS_H_
