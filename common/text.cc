// Fixed-width fields, trimming, case changes and DOS text lines.
#include "common/text.h"

#include <algorithm>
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

// The first CR or LF in text[from, end), or `end`; eight bytes at a time
// while none of them is below 14, since text runs long between line ends.
size_t LineEnd(const char* text, size_t from, size_t end) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  for (;;) {
    while (from + 8 <= end) {
      uint64_t x;
      std::memcpy(&x, text + from, 8);
      // A top bit is left set when some byte is below 14.
      if (((x - kOnes * 14) & ~x & (kOnes * 0x80)) != 0) break;
      from += 8;
    }
    // Past the eight bytes that hold a low byte, the fast scan goes on.
    const size_t stop = std::min(end, from + 8);
    for (; from < stop; ++from)
      if (text[from] == '\r' || text[from] == '\n') return from;
    if (from == end) return end;
  }
}

}  // namespace

std::vector<std::string_view> DosTextLines(std::string_view text) {
  text = text.substr(0, std::min(text.size(), text.find('\x1a')));
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = LineEnd(text.data(), start, text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() &&
        text[start] == '\n')
      ++start;
  }
  return lines;
}

}  // namespace morv
