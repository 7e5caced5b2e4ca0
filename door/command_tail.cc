// Keyword scan of the command tail.
#include "door/command_tail.h"

#include <cstdlib>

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
  auto number = [&options](const std::string& word, size_t key, long low,
                           long high) {
    std::string value = word.substr(key);
    char* end = nullptr;
    long n = value.empty() ? -1 : std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || n < low || n > high) {
      if (options.Error.empty())
        options.Error = word.substr(0, key) + " needs a number from " +
                        std::to_string(low) + " to " + std::to_string(high) +
                        ", not \"" + value + "\"";
      return 0L;
    }
    return n;
  };
  auto text = [&options](const std::string& word, size_t key) {
    std::string value = word.substr(key);
    if (value.empty() && options.Error.empty())
      options.Error = word + " needs a path after the \"=\"";
    return value;
  };
  std::string rest;
  size_t at = 0;
  while (at < tail.size()) {
    size_t start = tail.find_first_not_of(' ', at);
    if (start == std::string::npos) {
      rest += tail.substr(at);
      break;
    }
    size_t end = tail.find(' ', start);
    if (end == std::string::npos) end = tail.size();
    std::string word = tail.substr(start, end - start);
    std::string key = UpperCase(word);
    bool taken = true;
    if (key.rfind("DROP=", 0) == 0) {
      options.Drop = text(word, 5);
    } else if (key.rfind("NODE=", 0) == 0) {
      options.Node = static_cast<int>(number(word, 5, 1, 65535));
    } else if (key == "STDIO") {
      options.LineKind = "STDIO";
    } else if (key.rfind("SOCKET=", 0) == 0 || key.rfind("HANDLE=", 0) == 0) {
      options.LineKind = "SOCKET";
      options.LineHandle = static_cast<int>(number(word, 7, 0, 65535));
    } else if (key.rfind("TTY=", 0) == 0) {
      options.LineKind = "TTY";
      options.LineDevice = text(word, 4);
    } else if (key == "TELNET") {
      options.Telnet = true;
    } else {
      taken = false;
    }
    if (taken) {
      // The word goes with the blanks after it, so the rest keeps its form.
      size_t next = tail.find_first_not_of(' ', end);
      rest += tail.substr(at, start - at);
      if (next == std::string::npos) rest = TrimRight(rest);
      at = next == std::string::npos ? tail.size() : next;
    } else {
      rest += tail.substr(at, end - at);
      at = end;
    }
  }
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
