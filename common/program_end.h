// The end of a program run, thrown from wherever the run ends (the door's
// LeaveDoor and start-up failures, morvedit's and morvcfg's stops) and
// caught once in main, so every destructor runs on the way out.
#ifndef MORV_COMMON_PROGRAM_END_H_
#define MORV_COMMON_PROGRAM_END_H_

namespace morv {

// The exit codes of morvcfg and morvedit.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;

class ProgramEnd {
 public:
  explicit ProgramEnd(int exit_code) : exit_code_(exit_code) {}
  int exit_code() const { return exit_code_; }

 private:
  int exit_code_;
};

}  // namespace morv

#endif  // MORV_COMMON_PROGRAM_END_H_
