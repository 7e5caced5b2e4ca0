// The sysop's command interpreter, run on the sysop's terminal.
#ifndef MORV_PLATFORM_SHELL_H_
#define MORV_PLATFORM_SHELL_H_

namespace morv::platform {

// Runs $SHELL (else /bin/sh) interactively with no command and waits until
// the sysop leaves it. Returns its exit status, or -1 when it cannot start.
int RunInteractiveShell();

// This program's process number.
int ProcessId();

}  // namespace morv::platform

#endif  // MORV_PLATFORM_SHELL_H_
