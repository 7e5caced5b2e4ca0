// The accept-and-exec launcher of the client tests.
#include "tests/clients/door_service.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/clients/process.h"

namespace morv::clients {

std::string Door32Sys() {
  // Comm type 0 (standard input/output), no handle, the speed, the board,
  // user record 0, the caller's real name and alias, security level 10,
  // 60 minutes, ANSI, node 1.
  const char* const lines[] = {"0",  "-1",        "38400",     "Test BBS",
                               "0",  kCallerName, kCallerName, "10",
                               "60", "1",         "1"};
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

DoorService::~DoorService() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    if (WaitForExit(5000) == -1 && pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
}

bool DoorService::Start(const std::string& door, const e2e::GameDir& dir,
                        const std::vector<std::string>& options,
                        std::string* why) {
  int listener = ListenOnLoopback(&port_, why);
  if (listener < 0) return false;
  errors_path_ = dir.path() + "/door.err";
  std::vector<std::string> args = {door, "morv.cfg"};
  args.insert(args.end(), options.begin(), options.end());

  pid_ = fork();
  if (pid_ < 0) {
    *why = std::string("fork: ") + std::strerror(errno);
    close(listener);
    return false;
  }
  if (pid_ == 0) {
    // The service's side: one caller, then the door in its place.
    int caller = accept(listener, nullptr, nullptr);
    if (caller < 0) _exit(126);
    close(listener);
    setsid();
    int errors = open(errors_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (errors < 0 || chdir(dir.path().c_str()) != 0) _exit(126);
    dup2(caller, 0);
    dup2(caller, 1);
    dup2(errors, 2);
    CloseOtherDescriptors();
    setenv("TZ", "UTC", 1);
    unsetenv("TERM");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(door.c_str(), argv.data());
    _exit(127);
  }
  close(listener);
  return true;
}

int DoorService::WaitForExit(int timeout_ms) {
  if (pid_ <= 0) return -1;
  int status = 0;
  if (!WaitForChild(pid_, timeout_ms, &status)) return -1;
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string DoorService::Errors() const {
  std::ifstream in(errors_path_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace morv::clients
