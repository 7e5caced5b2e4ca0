/* The physical floor for the door's figures: a static program that does
 * only what no door can avoid. It writes the first screen (the bytes the
 * door itself sent, recorded by benchmarks/run) in one write, echoes every
 * key in one write, and answers a key named on the command line with that
 * file's bytes in one write. It ends when its line or terminal closes.
 *
 *   floor [-l FD] FIRST [KEY FILE]...
 *
 *   -l FD     the caller's line is FD (a socket), else standard input and
 *             output; a terminal there is put into raw mode
 *   FIRST     the first screen
 *   KEY FILE  the byte KEY (the first character of the argument) answered
 *             with the bytes of FILE instead of its echo
 *
 * The files are mapped, not read, so their bytes stay in the shared file
 * cache and the floor's own memory is what any program needs. */
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

enum { kMaxAnswers = 16 };

struct Bytes {
  const char* data;
  size_t length;
};

struct Answer {
  unsigned char key;
  const char* path;
  struct Bytes bytes;
};

static struct Bytes Map(const char* path) {
  struct Bytes bytes = {"", 0};
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  struct stat st;
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    void* at = mmap(NULL, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (at != MAP_FAILED) {
      bytes.data = at;
      bytes.length = (size_t)st.st_size;
    }
  }
  close(fd);
  return bytes;
}

/* False when the line has gone. */
static int WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    data += n;
    length -= (size_t)n;
  }
  return 1;
}

int main(int argc, char** argv) {
  int in = STDIN_FILENO, out = STDOUT_FILENO;
  int i = 1;
  if (i + 1 < argc && strcmp(argv[i], "-l") == 0) {
    in = out = atoi(argv[i + 1]);
    i += 2;
  }
  if (i >= argc || (argc - i - 1) % 2 != 0 || (argc - i - 1) / 2 > kMaxAnswers)
    return 2;
  const char* first_path = argv[i++];
  struct Answer answers[kMaxAnswers];
  int answer_count = 0;
  for (; i + 1 < argc; i += 2) {
    answers[answer_count].key = (unsigned char)argv[i][0];
    answers[answer_count].path = argv[i + 1];
    ++answer_count;
  }

  struct termios raw;
  if (isatty(in) && tcgetattr(in, &raw) == 0) {
    cfmakeraw(&raw);
    tcsetattr(in, TCSANOW, &raw);
  }
  struct Bytes first = Map(first_path);
  if (!WriteAll(out, first.data, first.length)) return 0;
  for (int a = 0; a < answer_count; ++a)
    answers[a].bytes = Map(answers[a].path);

  for (;;) {
    char keys[256];
    ssize_t n = read(in, keys, sizeof keys);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    /* Keys that came together are echoed together; an answered key sends
     * what came before it, then its answer. */
    ssize_t echo_from = 0;
    for (ssize_t k = 0; k < n; ++k) {
      for (int a = 0; a < answer_count; ++a) {
        if ((unsigned char)keys[k] != answers[a].key) continue;
        if (k > echo_from &&
            !WriteAll(out, keys + echo_from, (size_t)(k - echo_from)))
          return 0;
        if (!WriteAll(out, answers[a].bytes.data, answers[a].bytes.length))
          return 0;
        echo_from = k + 1;
        break;
      }
    }
    if (n > echo_from &&
        !WriteAll(out, keys + echo_from, (size_t)(n - echo_from)))
      return 0;
  }
}
