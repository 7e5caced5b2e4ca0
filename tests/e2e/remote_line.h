// The lines a remote caller can be on in the end-to-end tests, and the
// door started on one: on the test's terminal itself, or through the
// caller relay on pipes, a socket pair or a loopback TCP connection.
#ifndef MORV_TESTS_E2E_REMOTE_LINE_H_
#define MORV_TESTS_E2E_REMOTE_LINE_H_

#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/pty_terminal.h"

#ifndef MORV60_PATH
#error "MORV60_PATH must name the game door"
#endif
#ifndef CALLER_RELAY_PATH
#error "CALLER_RELAY_PATH must name the relay"
#endif

namespace morv::e2e {

struct RemoteLine {
  const char* name;
  const char* relay;  // "" runs the door on the test's terminal itself
  std::vector<std::string> options;
};

inline void PrintTo(const RemoteLine& line, std::ostream* out) {
  *out << line.name;
}

// Starts morv60 with morv.cfg in `dir` for a caller on `line`.
inline bool StartOnLine(PtyTerminal& term, const RemoteLine& line,
                        const std::string& dir) {
  std::vector<std::string> args;
  std::string program = MORV60_PATH;
  if (*line.relay != '\0') {
    program = CALLER_RELAY_PATH;
    args = {line.relay, MORV60_PATH};
  }
  args.push_back("morv.cfg");
  for (const std::string& option : line.options) args.push_back(option);
  return term.Start(program, args, dir);
}

}  // namespace morv::e2e

#endif  // MORV_TESTS_E2E_REMOTE_LINE_H_
