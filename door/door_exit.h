// The two ways control leaves the door's normal flow: the end of the
// program (thrown by LeaveDoor and by start-up failures, caught once in
// main) and a run-time error (the error-255 hand-off after an aborted call,
// or a failed file operation), caught by the game's error handler.
#ifndef MORV_DOOR_DOOR_EXIT_H_
#define MORV_DOOR_DOOR_EXIT_H_

#include <stdexcept>
#include <string>

#include "common/program_end.h"

namespace morv::door {

using ProgramEnd = morv::ProgramEnd;

inline constexpr int kCallAbortedError = 255;

class RunError : public std::runtime_error {
 public:
  RunError(int code, const std::string& message)
      : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace morv::door

#endif  // MORV_DOOR_DOOR_EXIT_H_
