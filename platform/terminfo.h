// The terminal type's entry in the terminfo database (the compiled format of
// term(5)): the few capabilities the console draws with, and the expansion
// of parameterised strings such as cup.
#ifndef MORV_PLATFORM_TERMINFO_H_
#define MORV_PLATFORM_TERMINFO_H_

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace morv::platform {

// An entry's capabilities by their terminfo names; a string the terminal
// lacks is empty, a number it lacks is -1.
struct TerminfoEntry {
  bool am = false, xenl = false, bce = false;
  int cols = -1, lines = -1, colors = -1;
  std::string bel, clear, cnorm, cup, civis, blink, bold, smcup, rev, sgr0,
      rmcup, smam, rmam, op, setf, setb, setaf, setab;
};

// Reads a compiled entry; nothing when `bytes` is not one.
std::optional<TerminfoEntry> ParseTerminfo(std::string_view bytes);

// Finds `term` where the terminal library looks for it: $TERMINFO,
// ~/.terminfo, $TERMINFO_DIRS, then the system's folders. Nothing when the
// type is not there (or its name could step out of the folders).
std::optional<TerminfoEntry> LoadTerminfo(const char* term);

// `capability` with `parameters` filled in (%p1 is the first), as the
// terminal library's tparm expands it.
std::string ExpandParameters(std::string_view capability,
                             std::initializer_list<int> parameters);

}  // namespace morv::platform

#endif  // MORV_PLATFORM_TERMINFO_H_
