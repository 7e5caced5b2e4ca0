// Ending the process without unwinding it.
#include "platform/process_end.h"

#include <unistd.h>

#include <cstdio>

namespace morv::platform {

void EndProcessNow(int exit_code, std::string_view last_words, bool on_stdout) {
  if (!last_words.empty())
    std::fwrite(last_words.data(), 1, last_words.size(),
                on_stdout ? stdout : stderr);
  std::fflush(nullptr);
  _exit(exit_code);
}

}  // namespace morv::platform
