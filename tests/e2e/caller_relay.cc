// The BBS's side of a remote call, for the end-to-end tests: runs the door
// with the caller's line on a pseudo-terminal that is not its controlling
// terminal, on pipes, on a socket pair or on a loopback TCP connection, and
// relays the bytes between that line and its own terminal, where the test
// reads the caller's screen. A hang-up or termination signal to the relay
// hangs up the line; the relay then waits for the door and ends with its
// exit status. The door's standard error goes to the file "door.err".
//
// Usage: caller_relay pty|pipes|socketpair|tcp DOOR ARGS...
// In the socket modes the door finds its end of the line on descriptor 3.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t hang_up = 0;
void OnHangUp(int) { hang_up = 1; }

// Copies what is waiting on `from` to `to`; false at the end.
bool Copy(int from, int to) {
  char buffer[4096];
  ssize_t n = read(from, buffer, sizeof buffer);
  if (n <= 0) return false;
  for (ssize_t at = 0; at < n;) {
    ssize_t w = write(to, buffer + at, static_cast<size_t>(n - at));
    if (w <= 0) return true;  // the other side stopped taking; drop it
    at += w;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: caller_relay MODE DOOR ARGS...\n");
    return 2;
  }
  std::string mode = argv[1];
  signal(SIGPIPE, SIG_IGN);
  struct sigaction action = {};
  action.sa_handler = OnHangUp;
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  // in/out: the relay's ends of the line; door_in/door_out: the door's.
  int in = -1, out = -1, door_in = -1, door_out = -1;
  if (mode == "pty") {
    int master, slave;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return 2;
    in = out = master;
    door_in = door_out = slave;
  } else if (mode == "pipes") {
    int to_door[2], from_door[2];
    if (pipe(to_door) != 0 || pipe(from_door) != 0) return 2;
    out = to_door[1];
    door_in = to_door[0];
    door_out = from_door[1];
    in = from_door[0];
  } else if (mode == "socketpair") {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 2;
    in = out = pair[0];
    door_in = door_out = pair[1];
  } else if (mode == "tcp") {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) !=
            0)
      return 2;
    int client = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(client, reinterpret_cast<sockaddr*>(&address), length) != 0)
      return 2;
    int server = accept(listener, nullptr, nullptr);
    close(listener);
    in = out = client;
    door_in = door_out = server;
  } else {
    std::fprintf(stderr, "caller_relay: unknown mode %s\n", mode.c_str());
    return 2;
  }
  bool socket_mode = mode == "socketpair" || mode == "tcp";

  // The caller's terminal passes every key on as it is typed.
  termios saved;
  bool raw = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (raw) {
    termios t = saved;
    cfmakeraw(&t);
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
  }

  pid_t pid = fork();
  if (pid == 0) {
    int err = open("door.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (socket_mode) {
      int null_fd = open("/dev/null", O_RDWR);
      dup2(door_in, 3);
      dup2(null_fd, STDIN_FILENO);
      dup2(null_fd, STDOUT_FILENO);
    } else {
      dup2(door_in, STDIN_FILENO);
      dup2(door_out, STDOUT_FILENO);
    }
    dup2(err, STDERR_FILENO);
    for (int fd = 4; fd < 64; ++fd) close(fd);
    signal(SIGPIPE, SIG_DFL);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  close(door_in);
  if (door_out != door_in) close(door_out);

  bool line_open = true;
  int status = 0;
  for (;;) {
    if (hang_up && line_open) {
      close(in);
      if (out != in) close(out);
      line_open = false;
    }
    if (waitpid(pid, &status, line_open ? WNOHANG : 0) == pid) break;
    std::vector<pollfd> fds = {{STDIN_FILENO, POLLIN, 0}};
    if (line_open) fds.push_back({in, POLLIN, 0});
    poll(fds.data(), fds.size(), 50);
    if (fds[0].revents & POLLIN) {
      if (line_open) Copy(STDIN_FILENO, out);
    }
    if (line_open && fds.size() > 1 && (fds[1].revents & (POLLIN | POLLHUP))) {
      if (!Copy(in, STDOUT_FILENO)) {
        // The door closed the line; it ends on its own.
      }
    }
  }
  // What the door sent last is still to be shown.
  if (line_open) {
    pollfd p = {in, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && Copy(in, STDOUT_FILENO)) {
    }
  }
  if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}
