// Starting the sysop's shell with fork and exec.
#include "platform/shell.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace morv::platform {

// Forks a child that becomes the shell while the parent blocks in waitpid until it ends; the other
// two functions give the process number and a host name reduced to plain characters.
int RunInteractiveShell() {
  const char* shell = std::getenv("SHELL");
  if (shell == nullptr || *shell == '\0') shell = "/bin/sh";
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);  // the door ignores it; the shell must not
    execl(shell, shell, static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and stdio buffers that fork
    // copied from the parent.
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A shell killed by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int ProcessId() { return static_cast<int>(getpid()); }

std::string HostNameForFiles() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "";
  std::string kept;
  for (const char* c = name; *c != '\0' && kept.size() < 32; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c)) || *c == '-' || *c == '_')
      kept += *c;
  }
  return kept;
}

}  // namespace morv::platform
