// The waits that a termination signal ends. Each case runs in a child of
// its own: the signal flags, once set, stay set for the process.
#include "platform/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <thread>

namespace morv::platform {
namespace {

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// True when a wait of 100 ms sleeps its time: no signal is left over.
bool NextWaitSleeps() {
  int64_t start = NowMs();
  PollUnlessTerminated(nullptr, 0, 100);
  return NowMs() - start >= 80;
}

// Runs `body` in a child; it passes by returning 0, else the number of
// the check that failed.
template <typename Body>
void InChild(Body body) {
  EXPECT_EXIT(
      {
        InstallTerminationSignals();
        _exit(body());
      },
      testing::ExitedWithCode(0), "");
}

TEST(PollUnlessTerminatedTest, ASignalBeforeTheWaitEndsItAtOnceAndOnlyIt) {
  InChild([] {
    raise(SIGTERM);
    if (!TerminationRequested() || HangupRequested()) return 1;
    int64_t start = NowMs();
    if (PollUnlessTerminated(nullptr, 0, 5000) != 0) return 2;
    if (NowMs() - start > 2000) return 3;
    // The next wait sleeps its time: the signal was answered.
    if (!NextWaitSleeps()) return 4;
    return 0;
  });
}

TEST(PollUnlessTerminatedTest, AHangupOnAnotherThreadWakesTheWait) {
  // The waiting thread holds the signal, so the other thread takes it and
  // the wait is not interrupted: only the wake-up pipe can end it.
  InChild([] {
    sigset_t hup;
    sigemptyset(&hup);
    sigaddset(&hup, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &hup, nullptr);
    std::thread sender([hup] {
      pthread_sigmask(SIG_UNBLOCK, &hup, nullptr);
      usleep(50 * 1000);
      kill(getpid(), SIGHUP);
    });
    int64_t start = NowMs();
    int result = PollUnlessTerminated(nullptr, 0, 10000);
    int64_t took = NowMs() - start;
    sender.join();
    if (!HangupRequested()) return 1;
    if (result > 0) return 2;
    if (took > 5000) return 3;
    if (!NextWaitSleeps()) return 4;
    return 0;
  });
}

TEST(PollUnlessTerminatedTest, ReportsTheCallersDescriptors) {
  InChild([] {
    int fds[2];
    if (pipe(fds) != 0) return 1;
    pollfd watch[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLOUT, 0}};
    if (PollUnlessTerminated(watch, 2, 0) != 1) return 2;  // only the write end
    if (watch[0].revents != 0 || (watch[1].revents & POLLOUT) == 0) return 3;
    if (write(fds[1], "k", 1) != 1) return 4;
    if (PollUnlessTerminated(watch, 1, 1000) != 1) return 5;
    if ((watch[0].revents & POLLIN) == 0) return 6;
    // The input-only form sees the same byte, and a signal before it.
    const int read_end[1] = {fds[0]};
    if (WaitForInputUnlessTerminated(read_end, 1000) != 1) return 7;
    raise(SIGINT);
    int64_t start = NowMs();
    if (WaitForInputUnlessTerminated({}, 5000) != 0 || NowMs() - start > 2000)
      return 8;
    return 0;
  });
}

TEST(TerminalHungUpTest, OnlyATerminalWhoseOtherSideClosed) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(0, grantpt(master));
  ASSERT_EQ(0, unlockpt(master));
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  EXPECT_FALSE(TerminalHungUp(slave)) << "the terminal is there";
  int pipe_ends[2];
  ASSERT_EQ(0, pipe(pipe_ends));
  EXPECT_FALSE(TerminalHungUp(pipe_ends[1])) << "no terminal at all";
  close(master);
  EXPECT_TRUE(TerminalHungUp(slave));
  close(slave);
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

}  // namespace
}  // namespace morv::platform
