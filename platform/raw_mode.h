// A terminal put into raw mode for as long as the guard lives: no echo, no
// line editing, no signals from the keyboard, no CR-to-LF mapping, no output
// processing, eight bits. The old settings come back when it is destroyed.
#ifndef MORV_PLATFORM_RAW_MODE_H_
#define MORV_PLATFORM_RAW_MODE_H_

#include <termios.h>

namespace morv::platform {

class RawModeGuard {
 public:
  // Does nothing when `fd` is not a terminal.
  explicit RawModeGuard(int fd);
  // For a terminal whose modes `saved` were just read: they are restored at
  // the end.
  RawModeGuard(int fd, const termios& saved);
  ~RawModeGuard();
  RawModeGuard(const RawModeGuard&) = delete;
  RawModeGuard& operator=(const RawModeGuard&) = delete;

  bool active() const { return active_; }

 private:
  int fd_;
  bool active_ = false;
  termios saved_{};
};

// The raw settings themselves, for the serial device as well.
void MakeRaw(termios& settings);

}  // namespace morv::platform

#endif  // MORV_PLATFORM_RAW_MODE_H_
