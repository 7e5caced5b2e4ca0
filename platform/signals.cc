// Signal flags.
#include "platform/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <vector>

namespace morv::platform {
namespace {

volatile std::sig_atomic_t termination_requested = 0;
volatile std::sig_atomic_t hangup_requested = 0;
// A signal that no wait has answered yet.
volatile std::sig_atomic_t wake_pending = 0;
// Each signal also puts a byte into this pipe, which every wait watches:
// a signal that comes after the flag was looked at but before the wait
// began still ends that wait at once, without the signals being held
// around each wait.
int wake_pipe[2] = {-1, -1};

void OnTermination(int signal_number) {
  int saved_errno = errno;
  termination_requested = 1;
  wake_pending = 1;
  if (signal_number == SIGHUP) hangup_requested = 1;
  if (wake_pipe[1] >= 0) {
    char byte = 1;
    if (write(wake_pipe[1], &byte, 1) < 0) {
      // A full pipe already wakes the next wait.
    }
  }
  errno = saved_errno;
}

void DrainWakePipe() {
  char bytes[64];
  while (wake_pipe[0] >= 0 && read(wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

void InstallTerminationSignals() {
  struct sigaction action = {};
  action.sa_handler = OnTermination;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    sigaction(signal_number, &action, nullptr);
  }
  signal(SIGPIPE, SIG_IGN);
}

bool TerminationRequested() { return termination_requested != 0; }

bool HangupRequested() { return hangup_requested != 0; }

bool TerminalHungUp(int fd) {
  struct termios modes {};
  return tcgetattr(fd, &modes) != 0 && errno == EIO;
}

namespace {

// The wait itself: `all` holds the caller's `count` descriptors and one
// free entry after them for the wake-up pipe. False when a signal that
// came before the wait has ended it at once.
bool BeginWait() {
  // Made at the first wait, when the descriptors the program was handed
  // (a BBS's socket) have been looked at: it takes none of their numbers
  // before that. A signal before it exists is seen in the flag below.
  if (wake_pipe[0] < 0) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
      wake_pipe[0] = ends[0];
      wake_pipe[1] = ends[1];
    }
  }
  // Each signal ends one wait: the one it interrupts, or the next one when
  // it came between two. Later waits (the closing words of a visit ended
  // by the signal) sleep as usual.
  if (wake_pending != 0) {
    wake_pending = 0;
    DrainWakePipe();
    return false;
  }
  return true;
}

int WaitWithWakePipe(pollfd* all, unsigned long count, int timeout_ms) {
  if (wake_pipe[0] < 0) return poll(all, count, timeout_ms);
  all[count] = {wake_pipe[0], POLLIN, 0};
  int result = poll(all, count + 1, timeout_ms);
  bool woken = result > 0 && all[count].revents != 0;
  if (woken) --result;
  if (woken || (result < 0 && errno == EINTR)) {
    wake_pending = 0;
    DrainWakePipe();
  }
  return result;
}

constexpr unsigned long kOnStack = 8;

}  // namespace

int PollUnlessTerminated(pollfd* fds, unsigned long count, int timeout_ms) {
  if (!BeginWait()) return 0;
  pollfd small[kOnStack];
  std::vector<pollfd> large;
  pollfd* all = small;
  if (count + 1 > kOnStack) {
    large.resize(count + 1);
    all = large.data();
  }
  for (unsigned long i = 0; i < count; ++i) all[i] = fds[i];
  int result = WaitWithWakePipe(all, count, timeout_ms);
  for (unsigned long i = 0; i < count; ++i) fds[i].revents = all[i].revents;
  return result;
}

int WaitForInputUnlessTerminated(std::span<const int> fds, int timeout_ms) {
  if (fds.size() + 1 > kOnStack) {
    std::vector<pollfd> all;
    for (int fd : fds) all.push_back({fd, POLLIN, 0});
    return PollUnlessTerminated(all.data(), all.size(), timeout_ms);
  }
  if (!BeginWait()) return 0;
  pollfd all[kOnStack];
  for (size_t i = 0; i < fds.size(); ++i) all[i] = {fds[i], POLLIN, 0};
  return WaitWithWakePipe(all, fds.size(), timeout_ms);
}

}  // namespace morv::platform
