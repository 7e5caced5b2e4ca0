// Process and socket helpers of the client tests.
#include "tests/clients/process.h"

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

namespace morv::clients {

void CloseOtherDescriptors() {
  long limit = sysconf(_SC_OPEN_MAX);
  for (int fd = 3; fd < (limit > 0 && limit < 65536 ? limit : 1024); ++fd)
    close(fd);
}

std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos)
    return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t at = 0;
  while (at <= dirs.size()) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(at, end - at) + "/" + name;
    if (end > at && access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return "";
}

pid_t Spawn(const std::vector<std::string>& argv, const SpawnOptions& options,
            std::string* why) {
  std::vector<std::string> args = argv;
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    if (why != nullptr) *why = std::string("fork: ") + std::strerror(errno);
    return -1;
  }
  if (pid > 0) return pid;
  int null = open("/dev/null", O_RDWR);
  int in = options.stdin_fd >= 0 ? options.stdin_fd : null;
  int out = options.stdout_fd >= 0 ? options.stdout_fd : null;
  int err = options.stderr_fd >= 0 ? options.stderr_fd : out;
  // dup() first, so that a descriptor already at 0, 1 or 2 is not lost.
  in = dup(in);
  out = dup(out);
  err = dup(err);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  CloseOtherDescriptors();
  if (!options.directory.empty() && chdir(options.directory.c_str()) != 0)
    _exit(126);
  for (const auto& [name, value] : options.environment)
    setenv(name.c_str(), value.c_str(), 1);
  signal(SIGPIPE, SIG_DFL);
  execv(pointers[0], pointers.data());
  _exit(127);
}

int Run(const std::vector<std::string>& argv, const SpawnOptions& options,
        std::string* output) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  SpawnOptions with_pipe = options;
  with_pipe.stdout_fd = pipe_fds[1];
  with_pipe.stderr_fd = pipe_fds[1];
  pid_t pid = Spawn(argv, with_pipe, output);
  close(pipe_fds[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0 ||
         (n < 0 && errno == EINTR)) {
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  if (output != nullptr) *output = text;
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitForChild(pid_t pid, int timeout_ms, int* status) {
  for (int waited = 0;; waited += 20) {
    pid_t done = waitpid(pid, status, WNOHANG);
    if (done == pid || (done < 0 && errno == ECHILD)) return true;
    if (waited >= timeout_ms) return false;
    usleep(20000);
  }
}

void StopChild(pid_t pid) {
  if (pid <= 0) return;
  int status = 0;
  kill(pid, SIGTERM);
  if (WaitForChild(pid, 5000, &status)) return;
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
}

int ListenOnLoopback(int* port, std::string* why) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 ||
      bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) !=
          0 ||
      listen(listener, 4) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) !=
          0) {
    if (why != nullptr)
      *why = std::string("cannot listen on loopback: ") + std::strerror(errno);
    if (listener >= 0) close(listener);
    return -1;
  }
  *port = ntohs(address.sin_port);
  return listener;
}

}  // namespace morv::clients
