// Keyword scan of the command tail.
#include "door/command_tail.h"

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
  std::string type = default_type;
  if (EndsWith(path, "PCBOARD.SYS")) type = "PCB14";
  if (EndsWith(path, "DOOR.SYS")) type = "DOORSYS";
  if (EndsWith(path, "CALLINFO.BBS")) type = "WILDCAT";
  if (path.find("DORINFO") != std::string::npos) type = "RBBS";
  return type;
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
