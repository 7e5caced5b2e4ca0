// The peer for the door's figures: a C++ program built as a door on curses
// would be (libstdc++ and ncursesw), that draws one first screen and echoes
// keys until its line or terminal goes away. The runner measures it beside
// morv60, which draws from the terminfo entry itself.
//
//   floor_stub local SCREEN     draws the rows of SCREEN with ncursesw
//   floor_stub line SCREEN [FD] writes the bytes of SCREEN to FD (else
//                               standard output) and reads keys from FD
//                               (else standard input)
#include <fcntl.h>
#include <ncursesw/curses.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const char* path) {
  std::string content;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return content;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0)
    content.append(buffer, static_cast<size_t>(n));
  close(fd);
  return content;
}

// Waits for keys on `in`; each is handed to `echo`. Ends when `in` closes.
template <typename Echo>
void EchoKeys(int in, Echo echo) {
  for (;;) {
    pollfd p = {in, POLLIN, 0};
    if (poll(&p, 1, -1) < 0) continue;
    char key[64];
    ssize_t n = read(in, key, sizeof key);
    if (n <= 0) return;
    echo(std::string(key, static_cast<size_t>(n)));
  }
}

int Local(const std::string& screen) {
  setlocale(LC_CTYPE, "");
  SCREEN* term = newterm(nullptr, stdout, stdin);
  if (term == nullptr) return 1;
  set_term(term);
  raw();
  noecho();
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLACK);
  init_pair(2, COLOR_BLACK, COLOR_WHITE);
  std::vector<std::string> rows;
  size_t at = 0;
  while (at <= screen.size() && rows.size() < 25) {
    size_t end = screen.find('\n', at);
    if (end == std::string::npos) end = screen.size();
    rows.push_back(screen.substr(at, end - at));
    at = end + 1;
  }
  int cursor_row = 0, cursor_column = 0;
  for (size_t row = 0; row < rows.size(); ++row) {
    attrset(COLOR_PAIR(row >= 23 ? 2 : 1));
    mvaddnstr(static_cast<int>(row), 0, rows[row].c_str(), COLS);
    if (row < 23 && !rows[row].empty()) {
      cursor_row = static_cast<int>(row);
      cursor_column = static_cast<int>(rows[row].size());
    }
  }
  attrset(COLOR_PAIR(1));
  move(cursor_row, cursor_column);
  refresh();
  EchoKeys(STDIN_FILENO, [](const std::string& key) {
    addnstr(key.c_str(), static_cast<int>(key.size()));
    refresh();
  });
  endwin();
  delscreen(term);
  return 0;
}

int Line(const std::string& screen, int fd) {
  int in = fd >= 0 ? fd : STDIN_FILENO;
  int out = fd >= 0 ? fd : STDOUT_FILENO;
  termios saved;
  bool tty = isatty(in) && tcgetattr(in, &saved) == 0;
  if (tty) {
    termios raw = saved;
    cfmakeraw(&raw);
    tcsetattr(in, TCSANOW, &raw);
  }
  if (write(out, screen.data(), screen.size()) < 0) return 1;
  EchoKeys(in, [out](const std::string& key) {
    if (write(out, key.data(), key.size()) < 0) std::exit(0);
  });
  if (tty) tcsetattr(in, TCSANOW, &saved);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string mode = argv[1];
  std::string screen = ReadFile(argv[2]);
  if (mode == "local") return Local(screen);
  return Line(screen, argc > 3 ? std::atoi(argv[3]) : -1);
}
