// The sysop's command interpreter, run on the sysop's terminal.
#ifndef MORV_PLATFORM_SHELL_H_
#define MORV_PLATFORM_SHELL_H_

#include <string>

namespace morv::platform {

// Runs $SHELL (else /bin/sh) interactively with no command and waits until
// the sysop leaves it. Returns its exit status, or -1 when it cannot start.
int RunInteractiveShell();

// This program's process number.
int ProcessId();

// This machine's host name, cut to the letters, digits, '-' and '_' of its
// first 32 characters so that it can stand in a file name; "" when unknown.
std::string HostNameForFiles();

}  // namespace morv::platform

#endif  // MORV_PLATFORM_SHELL_H_
