// The terminfo database through the terminal library's low-level layer.
#include "platform/terminfo.h"

#include <term.h>

namespace morv::platform {

bool LoadTerminfo(const char* term, int fd) {
  // With the error asked for, an unknown type is reported to the caller
  // instead of on standard error.
  int error = 0;
  return setupterm(term, fd, &error) == 0 && error == 1;
}

void UnloadTerminfo() {
  if (cur_term != nullptr) del_curterm(cur_term);
}

std::string TerminfoString(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

int TerminfoNumber(const char* name) {
  int value = tigetnum(name);
  return value < 0 ? -1 : value;
}

bool TerminfoFlag(const char* name) { return tigetflag(name) > 0; }

std::string TerminfoExpand(const std::string& capability, int first,
                           int second) {
  const char* expanded = tiparm(capability.c_str(), first, second);
  return expanded != nullptr ? expanded : "";
}

}  // namespace morv::platform
