// Signal flags.
#include "platform/signals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace morv::platform {
namespace {

volatile std::sig_atomic_t termination_requested = 0;
volatile std::sig_atomic_t hangup_requested = 0;

void OnTermination(int signal_number) {
  termination_requested = 1;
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

}  // namespace morv::platform
