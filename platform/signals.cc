// Signal flags.
#include "platform/signals.h"

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <csignal>
#include <initializer_list>

namespace morv::platform {
namespace {

volatile std::sig_atomic_t termination_requested = 0;
volatile std::sig_atomic_t hangup_requested = 0;
// A signal that no wait has answered yet.
volatile std::sig_atomic_t wake_pending = 0;

void OnTermination(int signal_number) {
  termination_requested = 1;
  wake_pending = 1;
  if (signal_number == SIGHUP) hangup_requested = 1;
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

int PollUnlessTerminated(pollfd* fds, unsigned long count, int timeout_ms) {
  // The three signals are held while the flag is looked at and let through
  // only inside ppoll, so none can slip in between the two.
  sigset_t held, old;
  sigemptyset(&held);
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&held, signal_number);
  sigprocmask(SIG_BLOCK, &held, &old);
  // Each signal ends one wait: the one it interrupts, or the next one when
  // it came between two. Later waits (the closing words of a visit ended
  // by the signal) sleep as usual.
  int result = 0;
  if (wake_pending == 0) {
    timespec timeout = {timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    result = ppoll(fds, count, timeout_ms < 0 ? nullptr : &timeout, &old);
  }
  wake_pending = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return result;
}

}  // namespace morv::platform
