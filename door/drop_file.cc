// Lines, values and print forms of the text drop files.
#include "door/drop_file.h"

#include <cmath>
#include <cstdlib>

#include "common/basic_number.h"
#include "common/text.h"

namespace morv::door {

DropLines SplitDropLines(std::string_view bytes) {
  DropLines out;
  size_t stop = bytes.find('\x1a');
  if (stop == std::string_view::npos) stop = bytes.size();
  // The lines are counted first, so that each list is made once at its
  // size: lists grown a line at a time leave a trail of freed blocks of
  // every size that the allocator keeps for the rest of the visit.
  size_t count = 0;
  for (size_t i = 0; i < stop; ++i) {
    if (bytes[i] == '\r' && i + 1 < stop && bytes[i + 1] == '\n') ++i;
    if (bytes[i] == '\r' || bytes[i] == '\n' || i + 1 == stop) ++count;
  }
  out.lines.reserve(count);
  out.ends.reserve(count);
  out.eols.reserve(count);
  bool eol_seen = false;
  size_t start = 0;
  while (start < stop) {
    size_t i = start;
    while (i < stop && bytes[i] != '\r' && bytes[i] != '\n') ++i;
    out.lines.emplace_back(bytes.substr(start, i - start));
    size_t next = i;
    if (i < stop) {
      next = (bytes[i] == '\r' && i + 1 < stop && bytes[i + 1] == '\n') ? i + 2
                                                                        : i + 1;
      if (!eol_seen) {
        out.eol = std::string(bytes.substr(i, next - i));
        eol_seen = true;
      }
    }
    out.ends.push_back(next);
    out.eols.emplace_back(bytes.substr(i, next - i));
    start = next;
  }
  return out;
}

std::string RewriteDropLines(const std::string* written, size_t count,
                             const DropLines& lines, std::string_view old) {
  std::string out;
  // A lone CR followed by an LF would read as one CR LF and join two
  // lines; such a line ends in CR LF instead.
  auto append = [&out](std::string_view piece) {
    if (!piece.empty() && piece[0] == '\n' && !out.empty() &&
        out.back() == '\r')
      out += '\n';
    out += piece;
  };
  for (size_t i = 0; i < count; ++i) {
    bool own = i < lines.eols.size() && !lines.eols[i].empty();
    append(written[i]);
    append(own ? lines.eols[i] : lines.eol);
  }
  append(BytesAfterLine(old, lines, count));
  return out;
}

std::string_view BytesAfterLine(std::string_view bytes, const DropLines& lines,
                                size_t count) {
  if (count == 0) return bytes;
  if (count > lines.ends.size()) return {};
  return bytes.substr(lines.ends[count - 1]);
}

bool DropLineReader::Need(size_t count, std::string_view layout) {
  if (!ok()) return false;
  if (lines_.lines.size() >= count) return true;
  error_ = "has " + std::to_string(lines_.lines.size()) + " line" +
           (lines_.lines.size() == 1 ? "" : "s") + "; " + std::string(layout) +
           " has at least " + std::to_string(count);
  return false;
}

std::string DropLineReader::Whole(size_t line) {
  if (line == 0 || line > lines_.lines.size()) return "";
  return lines_.lines[line - 1];
}

std::string DropLineReader::Item(size_t line) {
  std::string text = Trim(Whole(line));
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  return text;
}

std::string DropLineReader::Carry(size_t line, const std::string& value) {
  const std::string whole = Whole(line);
  const std::string item = Item(line);
  if (value == whole || value == item || value == CleanText(item) ||
      value == CleanText(whole))
    return whole;
  return value;
}

void DropLineReader::Fail(size_t line, std::string_view what,
                          std::string_view problem) {
  if (!ok()) return;
  error_ = "line " + std::to_string(line) + " (" + std::string(what) +
           "): " + std::string(problem);
}

long long DropLineReader::WholeNumber(size_t line, std::string_view what,
                                      long long low, long long high) {
  double value = Real(line, what);
  if (!ok()) return 0;
  double rounded = NearestEven(value);
  if (rounded < static_cast<double>(low) ||
      rounded > static_cast<double>(high)) {
    Fail(line, what,
         "\"" + Trim(Whole(line)) + "\" is out of range (" +
             std::to_string(low) + " to " + std::to_string(high) + ")");
    return 0;
  }
  return static_cast<long long>(rounded);
}

double DropLineReader::Real(size_t line, std::string_view what) {
  if (!ok()) return 0;
  std::string text = Whole(line);
  double value = 0;
  if (!ParseNumberText(text, value)) {
    Fail(line, what, "\"" + text + "\" is not a number");
    return 0;
  }
  return value;
}

bool ParseNumberText(std::string_view text, double& value) {
  std::string t = Trim(text);
  if (t.empty()) {
    value = 0;
    return true;
  }
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() &&
      (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    t[i] = 'E';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  if (i != t.size()) return false;
  double read = std::strtod(t.c_str(), nullptr);
  if (!std::isfinite(read)) return false;
  value = read;
  return true;
}

std::string PrintNumber(double value) { return NumberTextDouble(value) + " "; }

std::string CleanText(std::string_view text) {
  std::string out;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || (u >= 127 && u <= 0x9F) || u == 0xFF || c == '@') continue;
    out += c;
  }
  return out;
}

std::string FirstNameOf(const std::string& name, bool keep_blank) {
  size_t blank = name.find(' ');
  if (blank == std::string::npos) return name;
  return name.substr(0, keep_blank ? blank + 1 : blank);
}

int PortDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

}  // namespace morv::door
