// Compiled terminfo entries: finding, reading and parameter expansion.
#include "platform/terminfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace morv::platform {
namespace {

// The header's magic numbers: numbers stored in 16 bits, or in 32.
constexpr int kMagic16 = 0432;
constexpr int kMagic32 = 01036;
// An entry is at most this long, extensions included.
constexpr size_t kMaxEntry = 32768;
// Bounds on a number written in a capability, and on a field's width.
constexpr int kLargest = 1 << 24;
// Without a bound, a few digits in an entry could ask Format for gigabytes of padding.
constexpr int kWidest = 256;

// Positions in the standard order of capabilities.
struct FlagAt {
  int index;
  bool TerminfoEntry::*field;
};
struct NumberAt {
  int index;
  int TerminfoEntry::*field;
};
struct StringAt {
  int index;
  std::string TerminfoEntry::*field;
};

// ParseTerminfo walks these tables and stores through the member pointers, so a further capability
// needs a field in TerminfoEntry and a row here. The index is the place in the compiled file: a
// wrong one loads another capability without any error. The order of the rows does not matter.
constexpr FlagAt kFlags[] = {
    {1, &TerminfoEntry::am},
    {4, &TerminfoEntry::xenl},
    {28, &TerminfoEntry::bce},
};
constexpr NumberAt kNumbers[] = {
    {0, &TerminfoEntry::cols},
    {2, &TerminfoEntry::lines},
    {13, &TerminfoEntry::colors},
};
constexpr StringAt kStrings[] = {
    {1, &TerminfoEntry::bel},     {5, &TerminfoEntry::clear},
    {10, &TerminfoEntry::cup},    {13, &TerminfoEntry::civis},
    {16, &TerminfoEntry::cnorm},  {26, &TerminfoEntry::blink},
    {27, &TerminfoEntry::bold},   {28, &TerminfoEntry::smcup},
    {34, &TerminfoEntry::rev},    {39, &TerminfoEntry::sgr0},
    {40, &TerminfoEntry::rmcup},  {151, &TerminfoEntry::smam},
    {152, &TerminfoEntry::rmam},  {297, &TerminfoEntry::op},
    {302, &TerminfoEntry::setf},  {303, &TerminfoEntry::setb},
    {359, &TerminfoEntry::setaf}, {360, &TerminfoEntry::setab},
};

// Little-endian whatever the machine, and signed: FF FF gives -1, which the callers take as
// absent. The caller makes sure that two bytes are there.
int Short(std::string_view bytes, size_t at) {
  auto low = static_cast<uint8_t>(bytes[at]);
  auto high = static_cast<uint8_t>(bytes[at + 1]);
  return static_cast<int16_t>(low | high << 8);
}

// Four bytes, lowest first, as the 32-bit form stores its numbers; FF FF FF FF gives -1.
int Long(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  }
  return static_cast<int32_t>(value);
}

// Returns nothing for a file that can't be opened or read to its end, or that is longer than
// kMaxEntry; an entry that is too long is refused, not cut short.
std::optional<std::string> ReadEntryFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  std::array<char, 4096> buffer;
  ssize_t n;
  // The size is checked after each read, so the buffer passes the limit by less than one block
  // before the loop ends.
  while ((n = read(fd, buffer.data(), buffer.size())) > 0 &&
         bytes.size() <= kMaxEntry) {
    bytes.append(buffer.data(), static_cast<size_t>(n));
  }
  close(fd);
  if (n < 0 || bytes.size() > kMaxEntry) return std::nullopt;
  return bytes;
}

// The entry of `term` in one database folder, filed under its first letter
// (or that letter's code in hexadecimal).
std::optional<TerminfoEntry> FromFolder(const std::string& folder,
                                        const std::string& term) {
  // The name must not be empty, since its first character picks the subfolder; LoadTerminfo sees
  // to that.
  if (folder.empty()) return std::nullopt;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<uint8_t>(term[0]));
  // For "xterm" this tries x/xterm and then 78/xterm.
  for (const std::string& letter :
       {std::string(1, term[0]), std::string(hex)}) {
    std::optional<std::string> bytes =
        ReadEntryFile(folder + "/" + letter + "/" + term);
    // The first file that can be read decides for this folder. If it does not parse, the second
    // spelling is not tried, and LoadTerminfo goes on to its next folder.
    if (bytes) return ParseTerminfo(*bytes);
  }
  return std::nullopt;
}

// One printf-like conversion of the parameter language.
struct Conversion {
  bool left = false, plus = false, space = false, alternate = false,
       zeros = false;
  int width = 0;
  // -1 means that no precision was given, which differs from 0: a precision of 0 prints the value
  // 0 as no digits at all.
  int precision = -1;
  char kind = 'd';
};

// Builds the digits, then the sign or base prefix, then the padding. Only %d knows a sign; in the
// other bases a negative value prints as its 32-bit pattern, so -1 with %x is ffffffff.
std::string Format(const Conversion& c, int value) {
  bool negative = c.kind == 'd' && value < 0;
  auto magnitude = static_cast<uint32_t>(value);
  // Negating the unsigned value also works for the smallest int, whose magnitude 2147483648 does
  // not fit in an int.
  if (negative) magnitude = 0u - magnitude;
  int base = c.kind == 'o' ? 8 : c.kind == 'd' ? 10 : 16;
  const char* digit_set =
      c.kind == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string digits;
  // The loop runs at least once, so that 0 gets a digit.
  do {
    digits.insert(digits.begin(), digit_set[magnitude % base]);
    magnitude /= base;
  } while (magnitude != 0);
  if (c.precision == 0 && value == 0) digits.clear();
  if (c.precision > static_cast<int>(digits.size()))
    digits.insert(0, static_cast<size_t>(c.precision) - digits.size(), '0');
  std::string prefix;
  if (negative) {
    prefix = "-";
  } else if (c.kind == 'd' && c.plus) {
    prefix = "+";
  } else if (c.kind == 'd' && c.space) {
    prefix = " ";
  } else if (c.alternate && value != 0) {
    // With # an octal number needs a leading 0, unless the precision has already put one there.
    if (c.kind == 'o' && digits[0] != '0') prefix = "0";
    if (c.kind == 'x') prefix = "0x";
    if (c.kind == 'X') prefix = "0X";
  }
  std::string text = prefix + digits;
  if (static_cast<int>(text.size()) < c.width) {
    size_t pad = static_cast<size_t>(c.width) - text.size();
    if (c.left) {
      // Left alignment wins over zeros, and so does a precision.
      text.append(pad, ' ');
    } else if (c.zeros && c.precision < 0) {
      // Zeros go between the sign and the digits: -5 in a width of 4 becomes -005.
      text.insert(prefix.size(), pad, '0');
    } else {
      text.insert(0, pad, ' ');
    }
  }
  return text;
}

}  // namespace

// Header, names, flags, numbers, string offsets and string table follow one another, so each start
// is worked out from the sizes before it. A broken layout gives no entry at all, while a
// capability that is absent keeps its field's default.
std::optional<TerminfoEntry> ParseTerminfo(std::string_view bytes) {
  // The header is six 16-bit numbers.
  if (bytes.size() < 12) return std::nullopt;
  int magic = Short(bytes, 0);
  if (magic != kMagic16 && magic != kMagic32) return std::nullopt;
  // Only the numbers grow to four bytes in the 32-bit form; string offsets stay at two.
  const size_t number_size = magic == kMagic32 ? 4 : 2;
  int name_size = Short(bytes, 2), flag_count = Short(bytes, 4),
      number_count = Short(bytes, 6), string_count = Short(bytes, 8),
      table_size = Short(bytes, 10);
  if (name_size < 0 || flag_count < 0 || number_count < 0 || string_count < 0 ||
      table_size < 0)
    return std::nullopt;
  size_t flags = 12 + static_cast<size_t>(name_size);
  size_t numbers = flags + static_cast<size_t>(flag_count);
  // With 10 bytes of names and 3 flags, the flags start at 22 and would end at 25, so the numbers
  // start at 26.
  numbers += numbers % 2;  // numbers start on an even byte
  size_t strings = numbers + static_cast<size_t>(number_count) * number_size;
  size_t table = strings + static_cast<size_t>(string_count) * 2;
  // This one check covers every read of flags, numbers and offsets below, since all of them lie
  // before the table. Bytes after the table are allowed and ignored.
  if (table + static_cast<size_t>(table_size) > bytes.size())
    return std::nullopt;
  std::string_view text = bytes.substr(table, static_cast<size_t>(table_size));

  TerminfoEntry entry;
  for (const FlagAt& f : kFlags) {
    // An entry may stop before the later positions, so each index is checked against the count. A
    // flag is set by 1 alone; any other byte leaves it false.
    if (f.index < flag_count) entry.*f.field = bytes[flags + f.index] == 1;
  }
  for (const NumberAt& n : kNumbers) {
    if (n.index >= number_count) continue;
    size_t at = numbers + static_cast<size_t>(n.index) * number_size;
    int value = number_size == 4 ? Long(bytes, at) : Short(bytes, at);
    // Absent and cancelled numbers both end up as -1.
    entry.*n.field = value < 0 ? -1 : value;
  }
  for (const StringAt& s : kStrings) {
    if (s.index >= string_count) continue;
    int offset = Short(bytes, strings + static_cast<size_t>(s.index) * 2);
    if (offset < 0 || offset >= table_size) continue;  // absent, cancelled
    size_t end = text.find('\0', static_cast<size_t>(offset));
    // A string that runs past the table's end means a damaged file, so the whole entry is refused.
    if (end == std::string_view::npos) return std::nullopt;
    entry.*s.field = std::string(text.substr(
        static_cast<size_t>(offset), end - static_cast<size_t>(offset)));
  }
  return entry;
}

// Gathers the folders in order of preference, TERMINFO, the home folder, TERMINFO_DIRS and then
// the system's, and returns the first entry that parses. A null or empty name gives nothing.
std::optional<TerminfoEntry> LoadTerminfo(const char* term) {
  std::string name = term != nullptr ? term : "";
  // The name becomes part of a path, so a slash or a leading dot, which could lead out of the
  // database folder, is turned down.
  if (name.empty() || name.find('/') != std::string::npos || name[0] == '.')
    return std::nullopt;
  std::vector<std::string> folders;
  if (const char* own = std::getenv("TERMINFO"); own != nullptr && *own)
    folders.push_back(own);
  if (const char* home = std::getenv("HOME"); home != nullptr && *home)
    folders.push_back(std::string(home) + "/.terminfo");
  const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo",
                                           "/usr/share/terminfo"};
  bool system_added = false;
  if (const char* dirs = std::getenv("TERMINFO_DIRS"); dirs != nullptr) {
    std::string_view list = dirs;
    // The list "/a::/b" gives /a, the three system folders and /b. An empty variable counts as one
    // empty element and so gives the system folders.
    while (true) {
      size_t colon = list.find(':');
      std::string_view folder = list.substr(0, colon);
      if (folder.empty()) {
        // An empty element stands for the system's own folders.
        folders.insert(folders.end(), system.begin(), system.end());
        system_added = true;
      } else {
        folders.emplace_back(folder);
      }
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  // The system folders come last unless the list has already placed them.
  if (!system_added)
    folders.insert(folders.end(), system.begin(), system.end());
  for (const std::string& folder : folders) {
    if (std::optional<TerminfoEntry> entry = FromFolder(folder, name))
      return entry;
  }
  return std::nullopt;
}

// The parameter language of terminfo: a stack machine over numbers and
// strings, with printf-like output, nine parameters and 52 variables.
std::string ExpandParameters(std::string_view capability,
                             std::initializer_list<int> parameters) {
  // Parameters that were not passed read as 0, and those after the ninth are dropped.
  std::array<int, 9> p{};
  size_t count = 0;
  for (int value : parameters) {
    if (count < p.size()) p[count++] = value;
  }
  // Variables start at 0 in each call, so what %P stores does not last into the next expansion.
  std::array<int, 52> variables{};
  std::vector<int> stack;
  auto pop = [&stack]() {
    // An entry that pops too much gets zeros instead of reading outside the stack.
    if (stack.empty()) return 0;
    int value = stack.back();
    stack.pop_back();
    return value;
  };
  std::string out;
  // The main loop and skip share this position, which is how skip moves the loop past a branch.
  size_t i = 0;
  const size_t n = capability.size();
  // Skips to the %e or %; that ends the branch not taken (nested
  // conditionals are stepped over); `to_else` stops at %e too.
  auto skip = [&](bool to_else) {
    int depth = 0;
    while (i < n) {
      if (capability[i++] != '%' || i >= n) continue;
      // Taking both characters at once keeps %% followed by a semicolon from being read as the end
      // of the conditional.
      char c = capability[i++];
      if (c == '?') {
        ++depth;
      } else if (c == ';') {
        if (depth == 0) return;
        --depth;
      } else if (c == 'e' && depth == 0 && to_else) {
        return;
      }
    }
  };
  // The capability ESC[%i%p1%d;%p2%dH with 4 and 9 runs like this: %i makes them 5 and 10, each %p
  // pushes one and each %d prints it, giving ESC[5;10H.
  while (i < n) {
    char c = capability[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    // A lone % at the end prints nothing.
    if (i >= n) break;
    c = capability[i++];
    switch (c) {
      case '%':
        out += '%';
        break;
      case 'c': {
        // A zero byte would end the string in C; terminals that take the
        // cursor's place as a byte read 0200 as 0.
        int value = pop();
        out += value == 0 ? '\x80' : static_cast<char>(value);
        break;
      }
      case 's':
        // No string parameters here: a number stands in as its digits.
        out += std::to_string(pop());
        break;
      case 'p':
        if (i < n && capability[i] >= '1' && capability[i] <= '9') {
          stack.push_back(p[static_cast<size_t>(capability[i] - '1')]);
          ++i;
        }
        break;
      case 'P':
      case 'g':
        if (i < n) {
          char v = capability[i++];
          // Lower-case names use slots 0 to 25 and upper-case ones 26 to 51. Any other name is
          // passed over, and the stack stays as it is.
          int slot = v >= 'a' && v <= 'z'   ? v - 'a'
                     : v >= 'A' && v <= 'Z' ? 26 + v - 'A'
                                            : -1;
          if (slot >= 0) {
            if (c == 'P') {
              variables[static_cast<size_t>(slot)] = pop();
            } else {
              stack.push_back(variables[static_cast<size_t>(slot)]);
            }
          }
        }
        break;
      case '\'':
        // The character's code is pushed, so %p1%' '%+%c with 4 sends byte 36.
        if (i < n) stack.push_back(static_cast<unsigned char>(capability[i++]));
        if (i < n && capability[i] == '\'') ++i;
        break;
      case '{': {
        int value = 0;
        // The bound is applied at each digit: 16777216 * 10 + 9 still fits in an int, so a long
        // number can't overflow.
        while (i < n && capability[i] >= '0' && capability[i] <= '9')
          value = std::min(value * 10 + (capability[i++] - '0'), kLargest);
        if (i < n && capability[i] == '}') ++i;
        stack.push_back(value);
        break;
      }
      case 'l':
        // Strings do not exist on this stack, so the length is that of the number's digits: 120
        // gives 3.
        stack.push_back(static_cast<int>(std::to_string(pop()).size()));
        break;
      case 'i':
        // This changes the parameters themselves, so it affects each later %p but no value already
        // pushed.
        p[0] += 1;
        p[1] += 1;
        break;
      case '+':
      case '-':
      case '*':
      case '/':
      case 'm':
      case '&':
      case '|':
      case '^':
      case '=':
      case '>':
      case '<':
      case 'A':
      case 'O': {
        // Worked in 64 bits and cut to 32 as the terminal library's ints
        // wrap, so that no entry can overflow or trap.
        int64_t b = pop(), a = pop(), r = 0;
        switch (c) {
          case '+':
            r = a + b;
            break;
          case '-':
            r = a - b;
            break;
          case '*':
            r = a * b;
            break;
          case '/':
            // Division by zero gives 0 instead of trapping, as does the remainder below. The
            // smallest int divided by -1 is 2147483648 here and is cut back to the smallest int.
            r = b != 0 ? a / b : 0;
            break;
          case 'm':
            r = b != 0 ? a % b : 0;
            break;
          case '&':
            r = a & b;
            break;
          case '|':
            r = a | b;
            break;
          case '^':
            r = a ^ b;
            break;
          case '=':
            r = a == b;
            break;
          case '>':
            r = a > b;
            break;
          case '<':
            r = a < b;
            break;
          case 'A':
            r = a && b;
            break;
          case 'O':
            r = a || b;
            break;
        }
        stack.push_back(static_cast<int>(static_cast<int32_t>(r)));
        break;
      }
      case '!':
        stack.push_back(!pop());
        break;
      case '~':
        stack.push_back(~pop());
        break;
      // Has no effect when run; skip counts it to find the end of a nested conditional.
      case '?':
        break;
      case 't':
        // Take %?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%; with 12: the comparison leaves 0, so the text
        // up to %e is skipped and 9 and 12 - 8 print as 94. A chain of further tests works the
        // same way, as each %e lands on the next condition.
        if (pop() == 0) skip(true);
        break;
      case 'e':
        // The loop reaches %e by itself only after running the branch before it, so everything up
        // to the matching %; is passed over.
        skip(false);
        break;
      case ';':
        break;
      default: {
        // printf-like: %[[:]flags][width[.precision]][doxX]
        --i;
        // The colon lets a flag be told from an operator: %- subtracts, while %:-5d prints
        // left-aligned in a width of 5.
        if (i < n && capability[i] == ':') ++i;
        Conversion conversion;
        for (; i < n; ++i) {
          char flag = capability[i];
          if (flag == '-') {
            conversion.left = true;
          } else if (flag == '+') {
            conversion.plus = true;
          } else if (flag == ' ') {
            conversion.space = true;
          } else if (flag == '#') {
            conversion.alternate = true;
          } else {
            break;
          }
        }
        // The zero is noted but not taken; the width loop reads it as a leading digit that adds
        // nothing, so %03d gives zeros and width 3.
        if (i < n && capability[i] == '0') conversion.zeros = true;
        while (i < n && capability[i] >= '0' && capability[i] <= '9')
          conversion.width = std::min(
              conversion.width * 10 + (capability[i++] - '0'), kWidest);
        if (i < n && capability[i] == '.') {
          // A dot without digits means a precision of 0.
          conversion.precision = 0;
          ++i;
          while (i < n && capability[i] >= '0' && capability[i] <= '9')
            conversion.precision = std::min(
                conversion.precision * 10 + (capability[i++] - '0'), kWidest);
        }
        if (i >= n || std::string_view("doxX").find(capability[i]) ==
                          std::string_view::npos)
          break;  // not a conversion: dropped
        conversion.kind = capability[i++];
        out += Format(conversion, pop());
        break;
      }
    }
  }
  return out;
}

}  // namespace morv::platform
