// Raw mode on a terminal and its restoration.
#include "platform/raw_mode.h"

#include <unistd.h>

namespace morv::platform {

void MakeRaw(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP |
                                      INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

RawModeGuard::RawModeGuard(int fd) : fd_(fd) {
  // Reading the modes fails on anything that is not a terminal.
  if (tcgetattr(fd, &saved_) != 0) return;
  termios raw = saved_;
  MakeRaw(raw);
  active_ = tcsetattr(fd, TCSANOW, &raw) == 0;
}

RawModeGuard::RawModeGuard(int fd, const termios& saved)
    : fd_(fd), saved_(saved) {
  termios raw = saved_;
  MakeRaw(raw);
  active_ = tcsetattr(fd, TCSANOW, &raw) == 0;
}

RawModeGuard::~RawModeGuard() {
  // At once, not after draining: a caller who stopped reading must not
  // hold the program at its end. On a line that hung up this fails; the
  // terminal is gone then anyway.
  if (active_) tcsetattr(fd_, TCSANOW, &saved_);
}

}  // namespace morv::platform
