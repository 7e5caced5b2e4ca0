// Ending the process at once, for a program that has nothing left to put
// back: its files are written and closed as far as they need to be, and
// what the kernel does at exit (closing descriptors, dropping locks and
// memory) is all that remains.
#ifndef MORV_PLATFORM_PROCESS_END_H_
#define MORV_PLATFORM_PROCESS_END_H_

#include <string_view>

namespace morv::platform {

// Writes `last_words` (when not empty) to standard error, or with
// `on_stdout` to standard output, flushes what standard I/O still holds
// and ends the process with `exit_code`. No destructor or exit handler
// runs (in a build with the address sanitizer, exit handlers do, so that
// its leak check is made).
[[noreturn]] void EndProcessNow(int exit_code, std::string_view last_words,
                                bool on_stdout);

}  // namespace morv::platform

#endif  // MORV_PLATFORM_PROCESS_END_H_
