// Keyword scan of the command tail.
#include "door/command_tail.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "common/basic_number.h"
#include "common/text.h"

namespace morv::door {
namespace {

// Cuts the token that starts at `at` (up to the next blank or the end) out
// of the tail and returns it.
std::string CutToken(std::string& tail, size_t at) {
  size_t end = tail.find(' ', at);
  if (end == std::string::npos) end = tail.size();
  std::string token = tail.substr(at, end - at);
  tail.erase(at, end - at);
  return token;
}

bool EndsWith(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Cuts `word` out of the tail when it is there.
bool CutWord(std::string& tail, const std::string& word) {
  size_t at = tail.find(word);
  if (at == std::string::npos) return false;
  tail.erase(at, word.size());
  return true;
}

}  // namespace

std::string TypeFromDropFilePath(const std::string& path,
                                 const std::string& default_type) {
  size_t slash = path.find_last_of("/\\:");
  std::string name = UpperCase(
      TrimRight(slash == std::string::npos ? path : path.substr(slash + 1)));
  std::string type = default_type;
  if (EndsWith(name, "PCBOARD.SYS")) type = "PCB14";
  if (EndsWith(name, "DOOR.SYS")) type = "DOORSYS";
  if (EndsWith(name, "DOOR32.SYS")) type = "DOOR32";
  if (EndsWith(name, "CALLINFO.BBS")) type = "WILDCAT";
  if (name.find("DORINFO") != std::string::npos) type = "RBBS";
  return type;
}

LineOptions TakeLineOptions(const std::string& tail) {
  LineOptions options;
  auto fail = [&options](const std::string& why) {
    if (options.Error.empty()) options.Error = why;
  };
  auto number = [&fail](const std::string& name, const std::string& value,
                        long low, long high) {
    char* end = nullptr;
    long n = value.empty() ? -1 : std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || n < low || n > high) {
      fail(name + " needs a number from " + std::to_string(low) + " to " +
           std::to_string(high) + ", not \"" + value + "\"");
      return 0L;
    }
    return n;
  };
  auto path = [&fail](const std::string& name, const std::string& value,
                      const char* where) {
    if (value.empty()) fail(name + " needs a path " + where);
    return value;
  };

  // Each word, where it starts, and where the blanks after it end.
  struct Word {
    std::string text;
    size_t start, next;
  };
  std::vector<Word> words;
  for (size_t at = tail.find_first_not_of(' '); at != std::string::npos;) {
    size_t end = tail.find(' ', at);
    if (end == std::string::npos) end = tail.size();
    size_t next = tail.find_first_not_of(' ', end);
    if (next == std::string::npos) next = tail.size();
    words.push_back({tail.substr(at, end - at), at, next});
    at = next == tail.size() ? std::string::npos : next;
  }
  auto is_switch = [](const std::string& word) {
    return word.size() >= 2 && word[0] == '-' &&
           std::string("DNHL").find(static_cast<char>(std::toupper(
               static_cast<unsigned char>(word[1])))) != std::string::npos;
  };

  std::string rest;
  size_t copied = 0;  // how much of the tail `rest` has passed
  bool local = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i].text;
    const std::string key = UpperCase(word);
    size_t last = i;  // the last word the option takes
    bool taken = true;
    if (key.rfind("DROP=", 0) == 0) {
      options.Drop = path("DROP=", word.substr(5), "after the \"=\"");
    } else if (key.rfind("NODE=", 0) == 0) {
      options.Node =
          static_cast<int>(number("NODE=", word.substr(5), 1, 65535));
    } else if (key == "STDIO") {
      options.LineKind = "STDIO";
    } else if (key.rfind("SOCKET=", 0) == 0 || key.rfind("HANDLE=", 0) == 0) {
      options.LineKind = "SOCKET";
      options.LineHandle =
          static_cast<int>(number(word.substr(0, 7), word.substr(7), 0, 65535));
    } else if (key.rfind("TTY=", 0) == 0) {
      options.LineKind = "TTY";
      options.LineDevice = path("TTY=", word.substr(4), "after the \"=\"");
    } else if (key == "TELNET") {
      options.Telnet = true;
    } else if (key.rfind("IDLE=", 0) == 0) {
      // A wrong value leaves the default; the error stops the door anyway.
      if (long seconds =
              number("IDLE=", word.substr(5), kMinIdleSeconds, kMaxIdleSeconds))
        options.IdleSeconds = static_cast<int>(seconds);
    } else if (key == "UTF8") {
      options.Charset = "UTF8";
    } else if (key.rfind("CHARSET=", 0) == 0) {
      const std::string value = key.substr(8);
      if (value == "CP437" || value == "UTF8" || value == "AUTO")
        options.Charset = value;
      else
        fail("CHARSET= needs CP437, UTF8 or AUTO, not \"" + word.substr(8) +
             "\"");
    } else if (key.rfind("MUSIC=", 0) == 0) {
      const std::string value = key.substr(6);
      if (value == "ANSI" || value == "NONE")
        options.AnsiMusic = value == "ANSI";
      else
        fail("MUSIC= needs ANSI or NONE, not \"" + word.substr(6) + "\"");
    } else if (key == "-L") {
      local = true;
    } else if (is_switch(key) && key[1] != 'L') {
      const std::string name = key.substr(0, 2);
      std::string value = word.substr(2);
      if (value.empty() && i + 1 < words.size() &&
          !is_switch(words[i + 1].text)) {
        last = i + 1;
        value = words[last].text;
      }
      if (name == "-D") {
        options.Drop = path(name, value, "after it");
      } else if (name == "-N") {
        options.Node = static_cast<int>(number(name, value, 1, 65535));
      } else {
        options.LineKind = "SOCKET";
        options.LineHandle = static_cast<int>(number(name, value, 0, 65535));
      }
    } else {
      taken = false;
    }
    if (taken) {
      // The option goes with the blanks after it, so the rest keeps its
      // form; one that ends the tail takes the blanks before it too.
      rest += tail.substr(copied, words[i].start - copied);
      copied = words[last].next;
      if (copied == tail.size()) rest = TrimRight(rest);
    }
  }
  rest += tail.substr(copied);
  if (local) rest += rest.empty() ? "LOCAL" : " LOCAL";
  options.Rest = rest;
  return options;
}

TailSettings ScanCommandTail(std::string tail, const std::string& type) {
  TailSettings settings;
  settings.BbsType = type;
  size_t at;
  if ((at = tail.find("IRQ=")) != std::string::npos)
    settings.IrqToken = CutToken(tail, at);
  if ((at = tail.find("ADDR=&H")) != std::string::npos)
    settings.AddressToken = CutToken(tail, at);
  settings.Ps2 = CutWord(tail, "PS2");
  if ((at = tail.find("LOCKED:")) != std::string::npos) {
    std::string token = CutToken(tail, at);
    settings.LockedSpeed = static_cast<int32_t>(LeadingNumber(token.substr(7)));
  }
  static const char* const kTypes[] = {"LOCAL",   "PCB121", "PCB122",
                                       "DOORSYS", "RBBS",   "WILDCAT"};
  for (const char* keyword : kTypes)
    if (CutWord(tail, keyword)) settings.BbsType = keyword;
  settings.Network = CutWord(tail, "NETWORK");
  settings.Rest = Trim(tail);
  return settings;
}

}  // namespace morv::door
