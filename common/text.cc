// Fixed-width fields, trimming, case changes and DOS text lines.
#include "common/text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace morv {

std::string PadRight(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string TrimRight(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

std::string TrimLeft(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return std::string(text.substr(start));
}

std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

namespace {

// The place, in memory order, of the first byte of `word` that is not 0.
int FirstByteSet(uint64_t word) {
  if constexpr (std::endian::native == std::endian::little)
    return __builtin_ctzll(word) / 8;
  else
    return __builtin_clzll(word) / 8;
}

// The first CR or LF in text[from, end), or `end`; sixteen bytes at a
// time (the compiler's vectors), since lines run long between breaks.
size_t LineEnd(const char* text, size_t from, size_t end) {
  using Bytes = uint8_t __attribute__((vector_size(16)));
  while (from + 16 <= end) {
    Bytes x;
    std::memcpy(&x, text + from, 16);
    const auto breaks = (x == '\r') | (x == '\n');  // all ones at a break
    uint64_t halves[2];
    std::memcpy(halves, &breaks, 16);
    if (halves[0] != 0) return from + FirstByteSet(halves[0]);
    if (halves[1] != 0) return from + 8 + FirstByteSet(halves[1]);
    from += 16;
  }
  while (from < end && text[from] != '\r' && text[from] != '\n') ++from;
  return from;
}

}  // namespace

std::string_view DosTextBody(std::string_view text) {
  return text.substr(0, std::min(text.size(), text.find('\x1a')));
}

std::string_view NextDosLine(std::string_view body, size_t& at) {
  const size_t end = LineEnd(body.data(), at, body.size());
  const std::string_view line = body.substr(at, end - at);
  at = end + 1;
  if (end < body.size() && body[end] == '\r' && at < body.size() &&
      body[at] == '\n')
    ++at;
  return line;
}

std::vector<std::string_view> DosTextLines(std::string_view text) {
  const std::string_view body = DosTextBody(text);
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < body.size();) lines.push_back(NextDosLine(body, at));
  return lines;
}

}  // namespace morv
