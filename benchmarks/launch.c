/* Starts one program for benchmarks/run and stamps the clock at the last
 * moment before exec, so that the runner's own start-up of a child (fork,
 * Python's bookkeeping, the pseudo-terminal and sockets it sets up) lies
 * outside every measured span, for the door and every reference alike.
 *
 *   launch [-s FD] [-t] [-n] [-e FILE] -- PROGRAM [ARGUMENT...]
 *
 *   -s FD    writes CLOCK_MONOTONIC in nanoseconds, as decimal text and a
 *            line end, to FD just before exec, then closes it
 *   -t       a new session with standard input (a terminal) as its
 *            controlling terminal
 *   -n       a new session without a controlling terminal
 *   -e FILE  standard error to FILE (appended), else left as it came
 *
 * When exec fails the program says why on standard error and ends with
 * exit code 127 (the stamp has been written by then). */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

static int Usage(void) {
  fputs("usage: launch [-s FD] [-t] [-n] [-e FILE] -- PROGRAM [ARGUMENT...]\n",
        stderr);
  return 2;
}

static void WriteAll(int fd, const char* text, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= (size_t)n;
  }
}

int main(int argc, char** argv) {
  int stamp_fd = -1, controlling = 0, session = 0;
  const char* error_file = NULL;
  int i = 1;
  for (; i < argc; ++i) {
    if (strcmp(argv[i], "--") == 0) {
      ++i;
      break;
    }
    if (strcmp(argv[i], "-s") == 0 && i + 1 < argc) {
      stamp_fd = atoi(argv[++i]);
    } else if (strcmp(argv[i], "-t") == 0) {
      controlling = 1;
    } else if (strcmp(argv[i], "-n") == 0) {
      session = 1;
    } else if (strcmp(argv[i], "-e") == 0 && i + 1 < argc) {
      error_file = argv[++i];
    } else {
      return Usage();
    }
  }
  if (i >= argc) return Usage();

  if (controlling || session) {
    if (setsid() < 0) {
      perror("launch: setsid");
      return 126;
    }
  }
  if (controlling && ioctl(STDIN_FILENO, TIOCSCTTY, 0) < 0) {
    perror("launch: TIOCSCTTY");
    return 126;
  }
  if (error_file != NULL) {
    int fd = open(error_file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
      dup2(fd, STDERR_FILENO);
      close(fd);
    }
  }
  /* What the runner's own process had set must not reach the program. */
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, NULL);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGHUP, SIG_DFL);

  if (stamp_fd >= 0) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char text[32];
    int length = snprintf(text, sizeof text, "%lld\n",
                          (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    WriteAll(stamp_fd, text, (size_t)length);
    close(stamp_fd);
  }
  execv(argv[i], argv + i);
  int saved = errno;
  fprintf(stderr, "launch: %s: %s\n", argv[i], strerror(saved));
  return 127;
}
