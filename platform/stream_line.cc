// Standard input/output and socket lines.
#include "platform/stream_line.h"

#include <fcntl.h>
#include <limits.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/raw_mode.h"

namespace morv::platform {
namespace {

// How a descriptor is read or written without blocking.
enum class Access {
  kSocket,  // recv/send with MSG_DONTWAIT: the socket's flags stay as they are
  kOwn,     // our own open file description, made non-blocking
  kPolled,  // a shared pipe or terminal: poll first, then at most PIPE_BUF
};

// /dev/null is character device 1:3 on every Linux system; no need to look
// it up.
bool IsDevNull(const struct stat& st) {
  return S_ISCHR(st.st_mode) && major(st.st_rdev) == 1 &&
         minor(st.st_rdev) == 3;
}

bool IsGone(int error) {
  return error == EIO || error == EPIPE || error == ECONNRESET ||
         error == ENOTCONN || error == ESHUTDOWN || error == ETIMEDOUT ||
         error == EBADF;
}

int OwnPipeEnd(int fd, const struct stat& st, int access);
int OwnTerminal(const struct stat& st);

class StreamLine : public LineDevice {
 public:
  // `owned_in` and `owned_out` are closed with the line (-1: none; the
  // same descriptor may be both).
  StreamLine(int in_fd, Access in, int out_fd, Access out, int owned_in,
             int owned_out = -1)
      : in_fd_(in_fd),
        in_(in),
        out_fd_(out_fd),
        out_(out),
        owned_in_(owned_in),
        owned_out_(owned_out == owned_in ? -1 : owned_out) {}

  ~StreamLine() override {
    if (owned_in_ >= 0) close(owned_in_);
    if (owned_out_ >= 0) close(owned_out_);
  }

  void KeepRawMode(int fd, const termios& modes) { raw_.emplace(fd, modes); }
  void SetPending(std::string bytes) { pending_ = std::move(bytes); }
  // Standard input and output (pipes, or a `terminal` at standard input)
  // are described by `in_st` and `out_st`: once the first screen has been
  // written through the shared descriptors, file descriptions of the
  // line's own take their place.
  void OwnDescriptorsLater(const struct stat& in_st, const struct stat& out_st,
                           bool terminal) {
    std_in_st_ = in_st;
    std_out_st_ = out_st;
    terminal_ = terminal;
    own_due_ = true;
  }

  std::string Configure(const LineSettings&) override { return ""; }
  void SetCtsHandshake(bool) override {}

  bool ReadAvailable(std::string& out) override {
    if (own_due_ && wrote_) OwnDescriptors();
    if (!pending_.empty()) {
      out += pending_;
      pending_.clear();
    }
    if (gone_) return false;
    // Keys come a few bytes at a time; a small buffer keeps the frame of
    // every wait within the stack the prompt already uses, and a paste is
    // taken in a few more reads. Bounded, so that a flood of input cannot
    // keep the door here.
    char buffer[1024];
    for (int round = 0; round < 16; ++round) {
      if (in_ == Access::kPolled) {
        pollfd p = {in_fd_, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return true;
        if ((p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0)
          return true;
      }
      ssize_t n = in_ == Access::kSocket
                      ? recv(in_fd_, buffer, sizeof buffer, MSG_DONTWAIT)
                      : read(in_fd_, buffer, sizeof buffer);
      if (n > 0) {
        out.append(buffer, static_cast<size_t>(n));
        if (static_cast<size_t>(n) < sizeof buffer) return true;
        continue;
      }
      if (n == 0 || IsGone(errno)) {
        gone_ = true;
        return false;
      }
      return true;  // EAGAIN, EINTR
    }
    return true;
  }

  long WriteSome(std::string_view data) override {
    if (gone_) return -1;
    if (data.empty()) return 0;
    if (own_due_ && wrote_) OwnDescriptors();
    ssize_t n;
    if (out_ == Access::kSocket) {
      n = send(out_fd_, data.data(), data.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    } else {
      size_t size = data.size();
      if (out_ == Access::kPolled) {
        pollfd p = {out_fd_, POLLOUT, 0};
        if (poll(&p, 1, 0) <= 0) return 0;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
          gone_ = true;
          return -1;
        }
        if ((p.revents & POLLOUT) == 0) return 0;
        // With room reported, a write of up to PIPE_BUF does not block.
        if (size > PIPE_BUF) size = PIPE_BUF;
      }
      n = write(out_fd_, data.data(), size);
    }
    if (n > 0) wrote_ = true;
    if (n >= 0) return n;
    if (IsGone(errno)) {
      gone_ = true;
      return -1;
    }
    return 0;
  }

  uint8_t ModemStatus() override {
    if (gone_) return kModemCts | kModemDsr;
    return kModemCarrier | kModemCts | kModemDsr;
  }

  int WaitDescriptor() const override { return in_fd_; }
  int OutputDescriptor() const override { return out_fd_; }

 private:
  // Opening the line afresh takes longer than the caller should wait for
  // his first screen, and the shared descriptors write that as well.
  void OwnDescriptors() {
    own_due_ = false;
    if (terminal_) {
      const int fd = OwnTerminal(std_in_st_);
      if (fd < 0) return;
      owned_in_ = in_fd_ = fd;
      in_ = Access::kOwn;
      // Standard output on the same terminal device is that terminal.
      if (S_ISCHR(std_out_st_.st_mode) &&
          std_out_st_.st_rdev == std_in_st_.st_rdev) {
        out_fd_ = fd;
        out_ = Access::kOwn;
      }
      return;
    }
    int fd = OwnPipeEnd(STDIN_FILENO, std_in_st_, O_RDONLY);
    if (fd >= 0) {
      owned_in_ = in_fd_ = fd;
      in_ = Access::kOwn;
    }
    fd = OwnPipeEnd(STDOUT_FILENO, std_out_st_, O_WRONLY);
    if (fd >= 0) {
      owned_out_ = out_fd_ = fd;
      out_ = Access::kOwn;
    }
  }

  int in_fd_;
  Access in_;
  int out_fd_;
  Access out_;
  int owned_in_;
  int owned_out_;
  bool gone_ = false;
  bool wrote_ = false;
  bool own_due_ = false;
  bool terminal_ = false;
  struct stat std_in_st_ {};
  struct stat std_out_st_ {};
  std::string pending_;
  std::optional<RawModeGuard> raw_;
};

// Checks that `fd` is open in the wanted direction and could be a caller's
// line; "" when it is, with what it is in `st`.
std::string CheckStandardFd(int fd, const char* name, bool input,
                            struct stat& st) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return std::string(name) + " is not open";
  int mode = flags & O_ACCMODE;
  if (input ? mode == O_WRONLY : mode == O_RDONLY)
    return std::string(name) + " is not open for " +
           (input ? "reading" : "writing");
  if (fstat(fd, &st) != 0)
    return std::string(name) + ": " + std::strerror(errno);
  if (IsDevNull(st)) return std::string(name) + " is /dev/null";
  if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
    return std::string(name) + " is a file, not a caller's line";
  return "";
}

// Opens `path` non-blocking with `access`; the descriptor when it is the
// file `st` describes (the same pipe, or the same terminal device), else -1.
int OpenSame(const char* path, const struct stat& st, int access) {
  int own = open(path, access | O_NONBLOCK | O_CLOEXEC);
  if (own < 0) return -1;
  struct stat own_st;
  bool same = fstat(own, &own_st) == 0 &&
              (S_ISCHR(st.st_mode)
                   ? S_ISCHR(own_st.st_mode) && own_st.st_rdev == st.st_rdev
                   : own_st.st_ino == st.st_ino && own_st.st_dev == st.st_dev);
  if (!same) {
    close(own);
    return -1;
  }
  return own;
}

// A file description of our own for the pipe at `fd`, non-blocking, so
// that whole screens can be written at once without touching the flags of
// the one the BBS shares; -1 when the pipe cannot be opened afresh.
int OwnPipeEnd(int fd, const struct stat& st, int access) {
  if (!S_ISFIFO(st.st_mode)) return -1;
  return OpenSame(("/proc/self/fd/" + std::to_string(fd)).c_str(), st, access);
}

// The same for the terminal at standard input, opened through /proc, or
// by its name where /proc is not there.
int OwnTerminal(const struct stat& st) {
  constexpr int kAccess = O_RDWR | O_NOCTTY;
  int fd = OpenSame("/proc/self/fd/0", st, kAccess);
  if (fd >= 0) return fd;
  char name[256];
  if (ttyname_r(STDIN_FILENO, name, sizeof name) != 0) return -1;
  return OpenSame(name, st, kAccess);
}

}  // namespace

std::unique_ptr<LineDevice> OpenStandardIoLine(std::string& why) {
  struct stat in_st, out_st;
  why = CheckStandardFd(STDIN_FILENO, "standard input", true, in_st);
  if (why.empty())
    why = CheckStandardFd(STDOUT_FILENO, "standard output", false, out_st);
  if (!why.empty()) return nullptr;

  Access in = S_ISSOCK(in_st.st_mode) ? Access::kSocket : Access::kPolled;
  Access out = S_ISSOCK(out_st.st_mode) ? Access::kSocket : Access::kPolled;
  // Reading the terminal's modes tells a terminal, and they are what the
  // raw mode restores at the end.
  termios modes{};
  bool terminal =
      S_ISCHR(in_st.st_mode) && tcgetattr(STDIN_FILENO, &modes) == 0;
  auto line =
      std::make_unique<StreamLine>(STDIN_FILENO, in, STDOUT_FILENO, out, -1);
  line->OwnDescriptorsLater(in_st, out_st, terminal);

  if (terminal) {
    line->KeepRawMode(STDIN_FILENO, modes);
    return line;
  }
  // Input that has already ended cannot carry a call. What has come is
  // kept for the door.
  pollfd p = {STDIN_FILENO, POLLIN, 0};
  if (poll(&p, 1, 0) > 0) {
    std::string first;
    if (!line->ReadAvailable(first) && first.empty()) {
      why = "standard input is already at its end";
      return nullptr;
    }
    line->SetPending(std::move(first));
  }
  return line;
}

std::unique_ptr<LineDevice> OpenSocketLine(int fd, std::string& why) {
  std::string name = "descriptor " + std::to_string(fd);
  if (fd < 0 || fcntl(fd, F_GETFD) < 0) {
    why = name + " is not open";
    return nullptr;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) {
    why = name + " is not a socket";
    return nullptr;
  }
  int type = 0;
  socklen_t length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 ||
      type != SOCK_STREAM) {
    why = name + " is not a stream socket";
    return nullptr;
  }
  sockaddr_storage peer;
  socklen_t peer_length = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_length) != 0) {
    why = name + " is not connected to a caller";
    return nullptr;
  }
  // A descriptor flag, not a shared one: the sysop's shell and anything it
  // starts must not hold the caller's connection.
  int fd_flags = fcntl(fd, F_GETFD);
  fcntl(fd, F_SETFD, fd_flags | FD_CLOEXEC);
  if (peer.ss_family == AF_INET || peer.ss_family == AF_INET6) {
    int protocol = 0;
    socklen_t plen = sizeof protocol;
    if (getsockopt(fd, SOL_SOCKET, SO_PROTOCOL, &protocol, &plen) == 0 &&
        protocol == IPPROTO_TCP) {
      int on = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
  }
  return std::make_unique<StreamLine>(fd, Access::kSocket, fd, Access::kSocket,
                                      fd);
}

}  // namespace morv::platform
