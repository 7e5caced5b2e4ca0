// The two ways control leaves the door's normal flow: the end of the
// program (thrown by LeaveDoor and by start-up failures, caught once in
// main) and a run-time error (the error-255 hand-off after an aborted call,
// or a failed file operation), caught by the game's error handler.
#ifndef MORV_DOOR_DOOR_EXIT_H_
#define MORV_DOOR_DOOR_EXIT_H_

#include <stdexcept>
#include <string>

namespace morv::door {

class ProgramEnd {
 public:
  explicit ProgramEnd(int exit_code) : exit_code_(exit_code) {}
  int exit_code() const { return exit_code_; }

 private:
  int exit_code_;
};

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
