// Processes and sockets for the client tests: programs found on the PATH,
// started with the descriptors and environment they need, waited for with a
// time limit.
#ifndef MORV_TESTS_CLIENTS_PROCESS_H_
#define MORV_TESTS_CLIENTS_PROCESS_H_

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace morv::clients {

// The program `name` on the PATH (or `name` itself when it holds a slash
// and can be run); "" when there is none.
std::string FindProgram(const std::string& name);

struct SpawnOptions {
  int stdin_fd = -1;   // -1: /dev/null
  int stdout_fd = -1;  // -1: /dev/null
  int stderr_fd = -1;  // -1: the same as standard output
  std::string directory;
  std::map<std::string, std::string> environment;  // set over the inherited
};

// Starts `argv` with `options`; the child's other descriptors are closed.
// -1, with the reason in `why`, when it cannot start.
pid_t Spawn(const std::vector<std::string>& argv, const SpawnOptions& options,
            std::string* why);

// Runs `argv` to its end, with what it writes on standard output and error
// in `output`; its exit status, or -1 when it ends by a signal or cannot
// start.
int Run(const std::vector<std::string>& argv, const SpawnOptions& options,
        std::string* output);

// Waits up to `timeout_ms` for the child to end; false when it is still
// running.
bool WaitForChild(pid_t pid, int timeout_ms, int* status);

// Ends a child: SIGTERM, then SIGKILL when it is still there after a while.
void StopChild(pid_t pid);

// Closes every descriptor above standard error: for a child before exec.
void CloseOtherDescriptors();

// A socket listening on 127.0.0.1 at a port the kernel picks, written to
// `port`; -1 with the reason in `why` on failure.
int ListenOnLoopback(int* port, std::string* why);

}  // namespace morv::clients

#endif  // MORV_TESTS_CLIENTS_PROCESS_H_
