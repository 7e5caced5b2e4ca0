// Fixed-width fields, trimming, case changes and DOS text lines.
#include "common/text.h"

#include <algorithm>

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

std::vector<std::string_view> DosTextLines(std::string_view text) {
  text = text.substr(0, std::min(text.size(), text.find('\x1a')));
  std::vector<std::string_view> lines;
  // The next CR and the next LF, each looked for again only once passed,
  // so that a file with one kind of break only is still read once.
  size_t cr = text.find('\r'), lf = text.find('\n');
  size_t start = 0;
  while (start < text.size()) {
    if (cr < start) cr = text.find('\r', start);
    if (lf < start) lf = text.find('\n', start);
    const size_t end = std::min({cr, lf, text.size()});
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() &&
        text[start] == '\n')
      ++start;
  }
  return lines;
}

}  // namespace morv
