// The clients: three in tmux, one in a browser.
#include "tests/clients/callers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/clients/process.h"

#ifndef MORV_WEB_DIR
#error "MORV_WEB_DIR must name the build's copy of tests/clients/web"
#endif

namespace morv::clients {
namespace {

// The door's options for every caller; a telnet client's call adds TELNET.
const char* const kCharsetOption = "CHARSET=AUTO";

const std::map<std::string, std::string> kUtf8Locale = {{"LANG", "C.UTF-8"},
                                                        {"LC_ALL", "C.UTF-8"}};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> ScreenOf(std::vector<std::string> rows) {
  rows.resize(kRows);
  for (std::string& row : rows) {
    size_t end = row.find_last_not_of(' ');
    row.erase(end == std::string::npos ? 0 : end + 1);
  }
  return rows;
}

// A client on a tmux pane of kColumns x kRows, in a tmux server of its own.
class TmuxCaller : public Caller {
 public:
  using Command = std::vector<std::string> (*)(int port);
  explicit TmuxCaller(Command command) : command_(command) {}

  ~TmuxCaller() override {
    if (!socket_.empty()) Tmux({"kill-server"});
  }

  bool Connect(int port, const std::string& work_dir,
               std::string* why) override {
    socket_ = work_dir + "/tmux.socket";
    config_ = work_dir + "/tmux.conf";
    // No status line, so the pane is the whole window; a client that ends
    // leaves its last screen.
    std::ofstream(config_) << "set -g status off\n"
                              "set -g remain-on-exit on\n";
    std::vector<std::string> args = {"new-session", "-d",
                                     "-s",          "caller",
                                     "-x",          std::to_string(kColumns),
                                     "-y",          std::to_string(kRows)};
    for (const std::string& word : command_(port)) args.push_back(word);
    std::string output;
    if (Tmux(args, &output) != 0) {
      *why = "tmux new-session failed: " + output;
      return false;
    }
    return true;
  }

  void Type(const std::string& text) override {
    Tmux({"send-keys", "-t", "caller", "-l", "--", text});
  }

  void Press(Key key) override {
    const char* name = key == Key::kEnter       ? "Enter"
                       : key == Key::kBackspace ? "BSpace"
                                                : "Up";
    Tmux({"send-keys", "-t", "caller", name});
  }

  std::vector<std::string> Screen() override {
    std::string output;
    if (Tmux({"capture-pane", "-p", "-t", "caller"}, &output) != 0) return {};
    return ScreenOf(Lines(output));
  }

 private:
  int Tmux(const std::vector<std::string>& args,
           std::string* output = nullptr) {
    std::vector<std::string> argv = {FindProgram("tmux"), "-S", socket_, "-f",
                                     config_};
    argv.insert(argv.end(), args.begin(), args.end());
    SpawnOptions options;
    options.environment = kUtf8Locale;
    std::string ignored;
    return Run(argv, options, output != nullptr ? output : &ignored);
  }

  Command command_;
  std::string socket_;
  std::string config_;
};

std::vector<std::string> TelnetCommand(int port) {
  return {FindProgram("telnet"), "127.0.0.1", std::to_string(port)};
}

std::vector<std::string> PlinkCommand(int port) {
  return {FindProgram("plink"), "-telnet", "-P", std::to_string(port),
          "127.0.0.1"};
}

std::vector<std::string> SocatCommand(int port) {
  return {FindProgram("socat"), "STDIO,rawer",
          "TCP:127.0.0.1:" + std::to_string(port)};
}

// Reads what a child writes, a line at a time, with a time limit.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  // False when no whole line came within `timeout_ms` or the pipe closed.
  bool Next(std::string* line, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(timeout_ms);
    for (;;) {
      size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        *line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return true;
      }
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(
              deadline - std::chrono::steady_clock::now())
              .count());
      if (left <= 0) return false;
      pollfd p = {fd_, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) continue;
      char chunk[4096];
      ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n == 0 || (n < 0 && errno != EINTR)) return false;
      if (n > 0) buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  int fd_;
  std::string buffer_;
};

// npm's packages for the web client, installed once into the build's copy
// of tests/clients/web; tests running side by side wait for each other.
bool EnsureWebPackages(std::string* why) {
  const std::string dir = MORV_WEB_DIR;
  auto installed = [&dir] {
    struct stat lock_file, installed_lock;
    return stat((dir + "/package-lock.json").c_str(), &lock_file) == 0 &&
           stat((dir + "/node_modules/.package-lock.json").c_str(),
                &installed_lock) == 0 &&
           installed_lock.st_mtime >= lock_file.st_mtime &&
           access((dir + "/node_modules/@xterm/xterm/lib/xterm.js").c_str(),
                  R_OK) == 0;
  };
  int lock = open((dir + "/.install-lock").c_str(), O_RDWR | O_CREAT, 0644);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) {
    *why = "cannot lock " + dir;
    if (lock >= 0) close(lock);
    return false;
  }
  bool ok = installed();
  if (!ok) {
    SpawnOptions options;
    options.directory = dir;
    std::string output;
    int status = Run({FindProgram("npm"), "ci", "--no-audit", "--no-fund",
                      "--loglevel=error"},
                     options, &output);
    ok = status == 0 && installed();
    if (!ok) *why = "npm ci in " + dir + " failed:\n" + output;
  }
  close(lock);
  return ok;
}

std::string ChromiumPath() {
  const char* chosen = std::getenv("MORV_CHROMIUM");
  return FindProgram(chosen != nullptr ? chosen : "chromium");
}

// xterm.js in a headless Chromium, on a WebSocket that websockify joins to
// the door's TCP port. caller.js drives the page.
class WebCaller : public Caller {
 public:
  ~WebCaller() override {
    if (to_driver_ >= 0)
      close(to_driver_);  // the driver ends at its input's end
    int status;
    if (driver_ > 0 && !WaitForChild(driver_, 10000, &status))
      StopChild(driver_);
    if (from_driver_ >= 0) close(from_driver_);
    StopChild(websockify_);
  }

  bool Connect(int port, const std::string& work_dir,
               std::string* why) override {
    if (!EnsureWebPackages(why)) return false;
    int web_port = 0;
    int listener = ListenOnLoopback(&web_port, why);
    if (listener < 0) return false;
    int log = open((work_dir + "/websockify.log").c_str(),
                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
    SpawnOptions options;
    options.stdin_fd = listener;  // --inetd: the listening socket
    options.stdout_fd = log;
    websockify_ = Spawn({FindProgram("websockify"), "--inetd", "--web",
                         MORV_WEB_DIR, "127.0.0.1:" + std::to_string(port)},
                        options, why);
    close(listener);
    if (log >= 0) close(log);
    if (websockify_ < 0) return false;

    int to[2], from[2];
    if (pipe2(to, O_CLOEXEC) != 0 || pipe2(from, O_CLOEXEC) != 0) {
      *why = "pipe failed";
      return false;
    }
    int errors = open((work_dir + "/web.log").c_str(),
                      O_WRONLY | O_CREAT | O_TRUNC, 0644);
    SpawnOptions driver;
    driver.stdin_fd = to[0];
    driver.stdout_fd = from[1];
    driver.stderr_fd = errors;
    driver.directory = MORV_WEB_DIR;
    std::string url =
        "http://127.0.0.1:" + std::to_string(web_port) + "/index.html";
    driver_ = Spawn({FindProgram("node"), "caller.js", url, ChromiumPath()},
                    driver, why);
    close(to[0]);
    close(from[1]);
    if (errors >= 0) close(errors);
    to_driver_ = to[1];
    from_driver_ = from[0];
    reader_ = std::make_unique<LineReader>(from_driver_);
    if (driver_ < 0) return false;
    std::string line;
    if (!reader_->Next(&line, 60000) || line != "ready") {
      std::ifstream log_in(work_dir + "/web.log");
      std::ostringstream said;
      said << log_in.rdbuf();
      *why = "the web terminal did not start: " + line + "\n" + said.str();
      return false;
    }
    return true;
  }

  // Text with a carriage return in it is pasted, as a caller pastes
  // answers: the keyboard's typing cannot type one.
  void Type(const std::string& text) override {
    if (text.find('\r') == std::string::npos) {
      Command("type " + text);
      return;
    }
    std::string escaped;
    for (char c : text) {
      if (c == '\r')
        escaped += "\\r";
      else if (c == '\\')
        escaped += "\\\\";
      else
        escaped += c;
    }
    Command("paste " + escaped);
  }

  void Press(Key key) override {
    Command(key == Key::kEnter       ? "press Enter"
            : key == Key::kBackspace ? "press Backspace"
                                     : "press ArrowUp");
  }

  std::vector<std::string> Screen() override {
    std::vector<std::string> rows;
    if (!Send("screen")) return rows;
    std::string line;
    while (reader_->Next(&line, 10000) && line != ".") {
      if (!line.empty() && line[0] == '|') rows.push_back(line.substr(1));
    }
    return ScreenOf(rows);
  }

 private:
  bool Send(const std::string& command) {
    std::string line = command + "\n";
    return to_driver_ >= 0 && write(to_driver_, line.data(), line.size()) ==
                                  static_cast<ssize_t>(line.size());
  }

  void Command(const std::string& command) {
    std::string answer;
    if (Send(command)) reader_->Next(&answer, 10000);
  }

  pid_t websockify_ = -1;
  pid_t driver_ = -1;
  int to_driver_ = -1;
  int from_driver_ = -1;
  std::unique_ptr<LineReader> reader_;
};

template <typename T>
std::unique_ptr<Caller> Make() {
  return std::make_unique<T>();
}

std::unique_ptr<Caller> MakeTelnet() {
  return std::make_unique<TmuxCaller>(TelnetCommand);
}
std::unique_ptr<Caller> MakePlink() {
  return std::make_unique<TmuxCaller>(PlinkCommand);
}
std::unique_ptr<Caller> MakeSocat() {
  return std::make_unique<TmuxCaller>(SocatCommand);
}

}  // namespace

const std::vector<CallerKind>& CallerKinds() {
  static const std::vector<CallerKind> kinds = {
      {"Telnet", {"TELNET", kCharsetOption}, {"telnet", "tmux"}, MakeTelnet},
      {"Plink", {"TELNET", kCharsetOption}, {"plink", "tmux"}, MakePlink},
      {"SocatRaw", {kCharsetOption}, {"socat", "tmux"}, MakeSocat},
      {"WebTerminal",
       {kCharsetOption},
       {"node", "npm", "websockify", "chromium"},
       Make<WebCaller>},
  };
  return kinds;
}

std::vector<std::string> MissingPrograms(const CallerKind& kind) {
  std::vector<std::string> missing;
  for (const std::string& program : kind.programs) {
    std::string path =
        program == "chromium" ? ChromiumPath() : FindProgram(program);
    if (path.empty()) missing.push_back(program);
  }
  return missing;
}

}  // namespace morv::clients
