// Termination and hang-up signals turned into flags that the program polls,
// so that it can leave through its normal path and restore the terminal.
#ifndef MORV_PLATFORM_SIGNALS_H_
#define MORV_PLATFORM_SIGNALS_H_

#include <span>

struct pollfd;

namespace morv::platform {

// Catches SIGTERM, SIGINT and SIGHUP. The handlers only set flags, and do
// not restart interrupted calls, so a blocking wait returns at once.
// SIGPIPE is ignored: a write to a caller who has gone fails with EPIPE
// and is taken as a lost carrier. Calling it again does no harm.
void InstallTerminationSignals();

// True once any of the three signals has arrived.
bool TerminationRequested();

// True once SIGHUP has arrived: the terminal or the line went away.
bool HangupRequested();

// True when `fd` is a terminal that has hung up (its other side closed, as
// a hang-up signal from it usually means): nothing written to it arrives.
bool TerminalHungUp(int fd);

// poll() that a termination signal always ends: one that arrives just
// before the wait begins ends that wait at once instead of being noticed
// only when it is over, however long it is. A negative timeout waits for
// ever. The first wait opens a pipe (close-on-exec) that the handlers
// write to and every wait watches.
int PollUnlessTerminated(pollfd* fds, unsigned long count, int timeout_ms);

// The same wait for input on `fds`, when the caller needs no more than
// that it ended (no events are reported back, nothing is allocated).
int WaitForInputUnlessTerminated(std::span<const int> fds, int timeout_ms);

}  // namespace morv::platform

#endif  // MORV_PLATFORM_SIGNALS_H_
