// Ending the process without unwinding it.
#include "platform/process_end.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace morv::platform {

void EndProcessNow(int exit_code, std::string_view last_words, bool on_stdout) {
  if (!last_words.empty())
    std::fwrite(last_words.data(), 1, last_words.size(),
                on_stdout ? stdout : stderr);
  std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's leak check runs at exit; what the program still holds
  // is reachable from the stack and no leak.
  std::exit(exit_code);
#else
  _exit(exit_code);
#endif
}

}  // namespace morv::platform
