// The sysop's terminal: mirrors the video page with the escape sequences of
// the terminal's terminfo entry and reads the keyboard as raw bytes through
// the key decoder.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/raw_mode.h"
#include "platform/signals.h"
#include "platform/terminal_renderer.h"
#include "platform/terminfo.h"

namespace morv::platform {
namespace {

// How long the bytes of one escape sequence may lie apart; a longer pause
// after ESC means the ESC key itself.
constexpr int64_t kEscapeDelayMs = 40;

// Between waits the keyboard's clock is read on every so many questions.
constexpr int kQuestionsPerClock = 16;

// The page can lose its last row (the status line's second half) and stay
// usable; anything smaller cannot show the game.
constexpr int kMinRows = VideoPage::kRows - 1;
constexpr int kMinColumns = VideoPage::kColumns;

volatile std::sig_atomic_t window_resized = 0;
volatile std::sig_atomic_t stop_requested = 0;

void OnWindowResize(int) { window_resized = 1; }
void OnStop(int) { stop_requested = 1; }

// Whether the sysop's terminal takes UTF-8, by the character type's locale
// named in the environment (as setlocale would choose it: LC_ALL, then
// LC_CTYPE, then LANG) and its codeset ("en_GB.UTF-8@euro"). The
// program's own locale stays "C"; nothing else in it depends on one.
bool LocaleIsUtf8() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    name = std::getenv(variable);
    if (name != nullptr && *name != '\0') break;
  }
  if (name == nullptr) return false;
  std::string_view locale = name;
  size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = locale.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string plain;
  for (char c : codeset) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return plain == "utf8";
}

// The ANSI colour numbers (setaf, setab) in the PC's order of colours; the
// older setf and setb count in the PC's order themselves.
constexpr int kAnsiColours[8] = {0, 4, 2, 6, 1, 5, 3, 7};

TerminalCapabilities CapabilitiesOf(const TerminfoEntry& entry) {
  TerminalCapabilities c;
  c.enter_screen = entry.smcup;
  c.leave_screen = entry.rmcup;
  c.clear = entry.clear;
  c.plain = entry.sgr0;
  c.default_colours = entry.op;
  c.bold = entry.bold;
  c.blink = entry.blink;
  c.reverse = entry.rev;
  c.hide_cursor = entry.civis;
  c.show_cursor = entry.cnorm;
  c.margins_off = entry.rmam;
  c.margins_on = entry.smam;
  c.alarm = entry.bel;
  c.background_erase = entry.bce;
  c.auto_margins = entry.am;
  c.eat_newline = entry.xenl;
  bool ansi = !entry.setaf.empty() && !entry.setab.empty();
  bool pc = !entry.setf.empty() && !entry.setb.empty();
  c.colours = entry.colors >= 8 && (ansi || pc);
  if (c.colours) {
    c.bright_colours = entry.colors >= 16;
    const std::string& foreground = ansi ? entry.setaf : entry.setf;
    const std::string& background = ansi ? entry.setab : entry.setb;
    for (int colour = 0; colour < 16; ++colour) {
      if (colour >= 8 && !c.bright_colours) break;
      int number = ansi ? kAnsiColours[colour & 7] + (colour & 8) : colour;
      c.foreground[colour] = ExpandParameters(foreground, {number});
      if (colour < 8)
        c.background[colour] = ExpandParameters(background, {number});
    }
  }
  c.move = [move = entry.cup](int row, int column) {
    return ExpandParameters(move, {row, column});
  };
  return c;
}

// Breaks `text` into lines of at most `width` characters at blanks.
std::vector<std::string> WrapWords(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() &&
        static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    while (width > 0 && static_cast<int>(line.size()) > width) {
      lines.push_back(line.substr(0, width));
      line.erase(0, width);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

class TerminalConsole : public Console {
 public:
  // `old_winch` and `old_tstp` are the handlers to put back.
  TerminalConsole(const TerminfoEntry& entry, bool utf8,
                  const struct sigaction& old_winch,
                  const struct sigaction& old_tstp, VideoPage* page,
                  bool leave_page)
      : renderer_(CapabilitiesOf(entry), utf8),
        utf8_(utf8),
        type_rows_(entry.lines),
        type_columns_(entry.cols),
        old_winch_(old_winch),
        old_tstp_(old_tstp),
        page_(page != nullptr ? *page : own_page_),
        leave_page_(leave_page) {
    // Large enough for a whole page in colours, so that it leaves in one
    // write without growing.
    out_.reserve(16384);
    have_modes_ = tcgetattr(STDIN_FILENO, &shell_modes_) == 0;
    TakeKeyboard();
    // The alternate screen goes out with the first page.
    renderer_.Enter(out_);
    window_resized = 1;  // takes the size on the first Present
  }

  ~TerminalConsole() override {
    if (!suspended_) GiveBack();
    sigaction(SIGWINCH, &old_winch_, nullptr);
    sigaction(SIGTSTP, &old_tstp_, nullptr);
    if (leave_page_ && !too_small_) LeavePage();
  }

  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  VideoPage& Page() override { return page_; }

  std::string PollKey() override {
    if (suspended_) return "";
    // Asked between every line of long output: the terminal is read at
    // once when a wait said it has keys; otherwise it is looked at when a
    // millisecond has passed since the last look, and the clock itself
    // only on the first question after a wait and on every 16th, not
    // with a system call or a clock reading per question.
    bool look = keys_ready_;
    int64_t now = -1;
    if (!look && (decoder_.waiting() || questions_since_look_ == 0 ||
                  questions_since_look_ >= kQuestionsPerClock)) {
      questions_since_look_ = 0;
      now = MonotonicMs();
      look = now != last_look_ms_;
    }
    ++questions_since_look_;
    if (look) {
      last_look_ms_ = now >= 0 ? now : MonotonicMs();
      ReadInput(keys_ready_);
      keys_ready_ = false;
      if (decoder_.waiting() &&
          last_look_ms_ - last_byte_ms_ >= kEscapeDelayMs) {
        decoder_.Timeout();
      }
    }
    return decoder_.NextKey();
  }

  void Wait(int timeout_ms, std::span<const int> extra_fds) override {
    Present();
    questions_since_look_ = 0;
    if (decoder_.HasKey() || keys_ready_) return;
    std::vector<pollfd> fds;
    bool keyboard = input_open_ && !suspended_;
    if (keyboard) fds.push_back({STDIN_FILENO, POLLIN, 0});
    for (int fd : extra_fds) fds.push_back({fd, POLLIN, 0});
    if (decoder_.waiting() && !suspended_) {
      int64_t left = std::max<int64_t>(
          0, kEscapeDelayMs - (MonotonicMs() - last_byte_ms_));
      if (timeout_ms < 0 || left < timeout_ms) {
        timeout_ms = static_cast<int>(left);
      }
    }
    // A signal (resize, stop, termination) ends the wait early; that is
    // wanted.
    PollUnlessTerminated(fds.data(), fds.size(), timeout_ms);
    if (keyboard) {
      if ((fds[0].revents & POLLIN) != 0) keys_ready_ = true;
      NoteHangup(fds[0]);
    }
  }

  void Sleep(int timeout_ms, std::span<const int> extra_fds) override {
    Present();
    questions_since_look_ = 0;
    std::vector<pollfd> fds;
    // A terminal that closes ends the sleep, so that it is noticed at once.
    bool keyboard = input_open_ && !suspended_;
    if (keyboard) fds.push_back({STDIN_FILENO, 0, 0});
    for (int fd : extra_fds) fds.push_back({fd, POLLIN, 0});
    PollUnlessTerminated(fds.data(), fds.size(), timeout_ms);
    if (keyboard) NoteHangup(fds[0]);
  }

  void Present() override {
    if (suspended_) return;
    if (stop_requested) StopForShell();
    if (window_resized) TakeTerminalSize();
    if (!too_small_ &&
        (redraw_all_ || page_.generation() != presented_generation_)) {
      renderer_.Draw(page_, out_);
      presented_generation_ = page_.generation();
      redraw_all_ = false;
    }
    Flush();
  }

  void Bell() override {
    if (suspended_) return;
    renderer_.Bell(out_);
    Flush();
  }

  void Suspend() override {
    if (suspended_) return;
    GiveBack();
    suspended_ = true;
  }

  void Resume() override {
    if (!suspended_) return;
    suspended_ = false;
    // A stop that came while the sysop's shell had the terminal was the
    // shell's (they share the keyboard's process group), not one for us.
    stop_requested = 0;
    TakeKeyboard();
    // The shell has drawn over the screen, and the terminal may have been
    // resized meanwhile.
    renderer_.Enter(out_);
    redraw_all_ = true;
    window_resized = 1;
    Present();
  }

  bool HasTerminal() const override { return true; }
  bool TerminalLost() const override { return !input_open_; }

 private:
  void TakeKeyboard() {
    if (!have_modes_) return;
    termios raw = shell_modes_;
    MakeRaw(raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }

  // The terminal as the shell had it: plain attributes, the cursor shown at
  // the bottom, the normal screen and the line discipline's own modes.
  void GiveBack() {
    // Whatever the keyboard had may be read by another program meanwhile;
    // it is looked at again before it is read.
    keys_ready_ = false;
    renderer_.Leave(out_);
    Flush();
    if (have_modes_) tcsetattr(STDIN_FILENO, TCSANOW, &shell_modes_);
  }

  // A stop from the job control of the shell that started the program
  // (the keyboard's own Ctrl-Z is a key in raw mode): the terminal goes
  // back to the shell until the program is continued.
  void StopForShell() {
    stop_requested = 0;
    GiveBack();
    struct sigaction ours;
    struct sigaction stop = {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &ours);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    TakeKeyboard();
    renderer_.Enter(out_);
    redraw_all_ = true;
    window_resized = 1;
  }

  void Flush() {
    size_t put = 0;
    while (put < out_.size()) {
      ssize_t n = write(STDOUT_FILENO, out_.data() + put, out_.size() - put);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        pollfd fd = {STDOUT_FILENO, POLLOUT, 0};
        if (poll(&fd, 1, 1000) > 0) continue;
      }
      if (n <= 0) break;  // the terminal is gone: nobody sees the rest
      put += static_cast<size_t>(n);
    }
    out_.clear();
  }

  // A terminal that hung up with nothing left to read is gone; keys still
  // waiting in it are read first.
  void NoteHangup(const pollfd& keyboard) {
    short revents = keyboard.revents;
    if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
        (revents & POLLIN) == 0)
      input_open_ = false;
  }

  // Reads what the keyboard has; `ready` when a wait has just said there is
  // something to read.
  void ReadInput(bool ready) {
    std::array<uint8_t, 256> buffer;
    while (input_open_) {
      if (!ready) {
        pollfd fd = {STDIN_FILENO, POLLIN, 0};
        if (poll(&fd, 1, 0) <= 0) return;
        if ((fd.revents & POLLIN) == 0) {
          input_open_ = false;  // hung up or closed: no more keys, no spinning
          return;
        }
      }
      ready = false;
      ssize_t count = read(STDIN_FILENO, buffer.data(), buffer.size());
      if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
      if (count <= 0) {
        input_open_ = false;
        return;
      }
      for (ssize_t i = 0; i < count; ++i) decoder_.Add(buffer[i]);
      last_byte_ms_ = MonotonicMs();
      // A short read took all there was.
      if (static_cast<size_t>(count) < buffer.size()) return;
    }
  }

  // Writes the page on the terminal's own screen as it stood, row for row
  // in its colours, so that the last words of the visit stay in view. What
  // the terminal showed before is scrolled up into its history first. The
  // shell then goes on below the page's last row where the terminal has a
  // row to spare, else where the page's cursor stood (below the closing
  // lines), so that no row of the page scrolls away.
  void LeavePage() {
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int rows = std::min(terminal_rows_, VideoPage::kRows);
    int last = rows - 1;
    while (last > 0 &&
           page_.RowText(last).find_first_not_of(' ') == std::string::npos)
      --last;
    std::string out = "\x1b[0m\x1b[" + std::to_string(terminal_rows_) + ";1H";
    out.append(static_cast<size_t>(terminal_rows_), '\n');
    for (int row = 0; row <= last; ++row) {
      int end = VideoPage::kColumns;
      while (end > 0 && page_.Char(row, end - 1) == ' ' &&
             (page_.Attr(row, end - 1) & 0x70) == 0)
        --end;
      if (end == 0) continue;
      out += "\x1b[" + std::to_string(row + 1) + ";1H";
      int shown = -1;
      for (int column = 0; column < end; ++column) {
        int attribute = page_.Attr(row, column);
        if (attribute != shown) {
          out += "\x1b[0";
          if (attribute & 0x08) out += ";1";
          if (attribute & 0x80) out += ";5";
          out += ";3" + std::to_string(kAnsi[attribute & 7]);
          out += ";4" + std::to_string(kAnsi[(attribute >> 4) & 7]) + "m";
          shown = attribute;
        }
        TerminalRenderer::AppendCharacter(out, page_.Char(row, column), utf8_);
      }
      out += "\x1b[0m";
    }
    int cursor_row = last + 1, cursor_column = 0;
    if (cursor_row >= terminal_rows_) {
      cursor_row = std::clamp(page_.cursor_row(), 0, terminal_rows_ - 1);
      cursor_column =
          std::clamp(page_.cursor_column(), 0, VideoPage::kColumns - 1);
    }
    out += "\x1b[" + std::to_string(cursor_row + 1) + ";" +
           std::to_string(cursor_column + 1) + "H";
    size_t put = 0;
    while (put < out.size()) {
      ssize_t n = write(STDOUT_FILENO, out.data() + put, out.size() - put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      put += static_cast<size_t>(n);
    }
  }

  void TakeTerminalSize() {
    window_resized = 0;
    winsize size = {};
    int rows = VideoPage::kRows, columns = VideoPage::kColumns;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 &&
        size.ws_col > 0) {
      rows = size.ws_row;
      columns = size.ws_col;
    } else if (type_rows_ > 0 && type_columns_ > 0) {
      // No size from the terminal: the size its type has.
      rows = type_rows_;
      columns = type_columns_;
    }
    too_small_ = rows < kMinRows || columns < kMinColumns;
    terminal_rows_ = rows;
    renderer_.Resize(rows, columns);
    redraw_all_ = true;
    if (too_small_) {
      std::string message = "Morvane needs a terminal of at least " +
                            std::to_string(kMinColumns) + " columns and " +
                            std::to_string(kMinRows) + " rows (this one is " +
                            std::to_string(columns) + "x" +
                            std::to_string(rows) + ").";
      renderer_.DrawMessage(WrapWords(message, columns), out_);
    }
  }

  TerminalRenderer renderer_;
  const bool utf8_;
  const int type_rows_, type_columns_;  // the size the terminal's type has
  struct sigaction old_winch_;
  struct sigaction old_tstp_;
  termios shell_modes_{};
  bool have_modes_ = false;
  VideoPage own_page_;
  VideoPage& page_;
  const bool leave_page_;
  std::string out_;
  KeyDecoder decoder_;
  int64_t last_byte_ms_ = 0;
  int64_t last_look_ms_ = -1;
  bool keys_ready_ = false;
  int questions_since_look_ = 0;  // 0: a wait came since the last question
  bool input_open_ = true;
  bool suspended_ = false;
  bool too_small_ = false;
  int terminal_rows_ = VideoPage::kRows;
  bool redraw_all_ = true;
  uint64_t presented_generation_ = 0;
};

// The console on a terminal of type `term`, as StartTerminal gives it. It
// is a function of its own so that a call with no terminal (most remote
// calls) never takes its frame, the terminal's description and the signal
// actions, which would leave the stack that much deeper for the visit.
[[gnu::noinline]] std::unique_ptr<Console> StartTerminalOn(const char* term,
                                                           VideoPage* page,
                                                           bool leave_page,
                                                           std::string& why);

// Loads the terminal's terminfo entry for standard output; null, with the
// reason, when the terminal type cannot draw the page.
std::unique_ptr<Console> StartTerminal(VideoPage* page, bool leave_page,
                                       std::string& why) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    why =
        "The sysop's terminal is not there: standard input and output are "
        "not a terminal.";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    why =
        "TERM is not set, so the door cannot tell how to draw on this "
        "terminal. Set it to the terminal's type, for example: export "
        "TERM=xterm-256color";
    return nullptr;
  }
  return StartTerminalOn(term, page, leave_page, why);
}

std::unique_ptr<Console> StartTerminalOn(const char* term, VideoPage* page,
                                         bool leave_page, std::string& why) {
  bool utf8 = LocaleIsUtf8();
  std::optional<TerminfoEntry> entry = LoadTerminfo(term);
  if (!entry) {
    why = std::string("TERM=") + term +
          " is not a terminal type this system knows (no terminfo entry). "
          "Set TERM to the terminal's type, for example: export "
          "TERM=xterm-256color";
    return nullptr;
  }
  if (entry->cup.empty()) {
    why = std::string("TERM=") + term +
          " cannot move the cursor, so the door's screen cannot be drawn. "
          "Set TERM to the terminal's real type, for example: export "
          "TERM=xterm-256color";
    return nullptr;
  }
  InstallTerminationSignals();
  struct sigaction action = {};
  action.sa_handler = OnWindowResize;
  sigemptyset(&action.sa_mask);
  struct sigaction old_winch;
  sigaction(SIGWINCH, &action, &old_winch);
  // A stop from the shell's job control gives the terminal back first; a
  // program started with stops ignored keeps ignoring them.
  struct sigaction old_tstp;
  sigaction(SIGTSTP, nullptr, &old_tstp);
  if (old_tstp.sa_handler == SIG_DFL) {
    action.sa_handler = OnStop;
    sigaction(SIGTSTP, &action, nullptr);
  }
  return std::make_unique<TerminalConsole>(*entry, utf8, old_winch, old_tstp,
                                           page, leave_page);
}

// Headless until the terminal is claimed; then the terminal console on
// the same page.
class SysopConsole : public Console {
 public:
  VideoPage& Page() override { return page_; }
  std::string PollKey() override {
    return terminal_ ? terminal_->PollKey() : "";
  }
  void Wait(int timeout_ms, std::span<const int> extra_fds) override {
    if (terminal_) return terminal_->Wait(timeout_ms, extra_fds);
    PollOnly(timeout_ms, extra_fds);
  }
  void Sleep(int timeout_ms, std::span<const int> extra_fds) override {
    if (terminal_) return terminal_->Sleep(timeout_ms, extra_fds);
    PollOnly(timeout_ms, extra_fds);
  }
  void Present() override {
    if (terminal_) terminal_->Present();
  }
  void Bell() override {
    if (terminal_) terminal_->Bell();
  }
  void Suspend() override {
    if (terminal_) terminal_->Suspend();
  }
  void Resume() override {
    if (terminal_) terminal_->Resume();
  }
  bool HasTerminal() const override { return terminal_ != nullptr; }
  bool TerminalLost() const override {
    return terminal_ != nullptr && terminal_->TerminalLost();
  }
  bool ClaimTerminal(std::string& why) override {
    if (!terminal_) terminal_ = StartTerminal(&page_, true, why);
    return terminal_ != nullptr;
  }

 private:
  static void PollOnly(int timeout_ms, std::span<const int> extra_fds) {
    WaitForInputUnlessTerminated(extra_fds, timeout_ms);
  }

  VideoPage page_;
  std::unique_ptr<Console> terminal_;
};

}  // namespace

std::unique_ptr<Console> MakeTerminalConsole() {
  std::string why;
  return StartTerminal(nullptr, false, why);
}

std::unique_ptr<Console> MakeTerminalConsole(VideoPage& page, bool leave_page,
                                             std::string& why) {
  return StartTerminal(&page, leave_page, why);
}

std::unique_ptr<Console> MakeSysopConsole() {
  return std::make_unique<SysopConsole>();
}

}  // namespace morv::platform
