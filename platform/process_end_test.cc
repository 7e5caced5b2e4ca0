// The process ends with its last words and exit code, and nothing else of
// it runs.
#include "platform/process_end.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace morv::platform {
namespace {

struct SaysGoodbye {
  ~SaysGoodbye() { std::fputs(" destructor", stdout); }
};

// Runs `end` in a child whose standard output and error go to one pipe:
// what it wrote there, and its exit status.
std::pair<std::string, int> InChild(void (*end)()) {
  int out[2];
  if (pipe(out) != 0) return {"no pipe", -1};
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    close(out[0]);
    end();
    _exit(99);
  }
  close(out[1]);
  std::string text;
  char buffer[256];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(EndProcessNow, WritesTheLastWordsAfterWhatStdioHeld) {
  struct {
    const char* name;
    void (*end)();
    std::string want;
    int code;
  } cases[] = {
      {"on standard output",
       [] {
         SaysGoodbye local;
         std::fputs("held", stdout);  // still in the buffer
         EndProcessNow(0, " bye\n", true);
       },
       "held bye\n", 0},
      {"a failure on standard error",
       [] {
         SaysGoodbye local;
         EndProcessNow(1, "it failed\n", false);
       },
       "it failed\n", 1},
      {"nothing to say", [] { EndProcessNow(0, "", true); }, "", 0},
  };
  for (const auto& c : cases) {
    auto [text, code] = InChild(c.end);
    EXPECT_EQ(c.want, text) << c.name;
    EXPECT_EQ(c.code, code) << c.name;
  }
}

}  // namespace
}  // namespace morv::platform
