// The sysop's terminal: mirrors the video page with ncursesw and reads the
// keyboard as raw bytes through the key decoder.
#include <langinfo.h>
#include <locale.h>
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/signals.h"

namespace morv::platform {
namespace {

// How long the bytes of one escape sequence may lie apart; a longer pause
// after ESC means the ESC key itself.
constexpr int64_t kEscapeDelayMs = 40;

// The page can lose its last row (the status line's second half) and stay
// usable; anything smaller cannot show the game.
constexpr int kMinRows = VideoPage::kRows - 1;
constexpr int kMinColumns = VideoPage::kColumns;

volatile std::sig_atomic_t window_resized = 0;

void OnWindowResize(int) { window_resized = 1; }

bool LocaleIsUtf8() {
  std::string codeset = nl_langinfo(CODESET);
  std::transform(codeset.begin(), codeset.end(), codeset.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return codeset == "utf-8" || codeset == "utf8";
}

// Curses colours in the PC's order of colour numbers.
constexpr short kCursesColours[8] = {
    COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};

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
  // Takes over `screen`; `old_winch` is the resize handler to put back.
  TerminalConsole(SCREEN* screen, bool utf8, const struct sigaction& old_winch,
                  VideoPage* page, bool leave_page)
      : screen_(screen),
        utf8_(utf8),
        old_winch_(old_winch),
        page_(page != nullptr ? *page : own_page_),
        leave_page_(leave_page) {
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // Keys are read behind curses' back; its look-ahead for typed keys
    // would only cut screen updates short.
    typeahead(-1);
    colours_ = has_colors() && start_color() == OK;
    // Until its screen has once been left and taken again, curses sends
    // what it has gathered at every cursor movement; afterwards a refresh
    // leaves in one write (as far as its buffer of about one plain page
    // holds).
    def_prog_mode();
    endwin();
    refresh();
    window_resized = 1;  // takes the size afresh on the first Present
  }

  ~TerminalConsole() override {
    if (!suspended_) endwin();
    delscreen(screen_);
    sigaction(SIGWINCH, &old_winch_, nullptr);
    if (leave_page_ && !too_small_) LeavePage();
  }

  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  VideoPage& Page() override { return page_; }

  std::string PollKey() override {
    if (suspended_) return "";
    ReadInput();
    if (decoder_.waiting() && MonotonicMs() - last_byte_ms_ >= kEscapeDelayMs) {
      decoder_.Timeout();
    }
    return decoder_.NextKey();
  }

  void Wait(int timeout_ms, std::span<const int> extra_fds) override {
    Present();
    if (decoder_.HasKey()) return;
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
    // A signal (resize, termination) ends the wait early; that is wanted.
    PollUnlessTerminated(fds.data(), fds.size(), timeout_ms);
    if (keyboard) NoteHangup(fds[0]);
  }

  void Sleep(int timeout_ms, std::span<const int> extra_fds) override {
    Present();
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
    if (window_resized) TakeTerminalSize();
    if (too_small_) return;
    if (!redraw_all_ && page_.generation() == presented_generation_) return;
    DrawPage();
    presented_generation_ = page_.generation();
    redraw_all_ = false;
    refresh();
  }

  void Bell() override {
    if (!suspended_) beep();
  }

  void Suspend() override {
    if (suspended_) return;
    def_prog_mode();
    endwin();
    suspended_ = true;
  }

  void Resume() override {
    if (!suspended_) return;
    reset_prog_mode();
    suspended_ = false;
    // The shell has drawn over the screen, and the terminal may have been
    // resized meanwhile.
    clearok(curscr, TRUE);
    window_resized = 1;
    Present();
  }

  bool HasTerminal() const override { return true; }
  bool TerminalLost() const override { return !input_open_; }

 private:
  // A terminal that hung up with nothing left to read is gone; keys still
  // waiting in it are read first.
  void NoteHangup(const pollfd& keyboard) {
    short revents = keyboard.revents;
    if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
        (revents & POLLIN) == 0)
      input_open_ = false;
  }

  void ReadInput() {
    std::array<uint8_t, 256> buffer;
    while (input_open_) {
      pollfd fd = {STDIN_FILENO, POLLIN, 0};
      if (poll(&fd, 1, 0) <= 0) return;
      if ((fd.revents & POLLIN) == 0) {
        input_open_ = false;  // hung up or closed: no more keys, no spinning
        return;
      }
      ssize_t count = read(STDIN_FILENO, buffer.data(), buffer.size());
      if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
      if (count <= 0) {
        input_open_ = false;
        return;
      }
      for (ssize_t i = 0; i < count; ++i) decoder_.Add(buffer[i]);
      last_byte_ms_ = MonotonicMs();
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
        uint8_t ch = page_.Char(row, column);
        uint32_t code = utf8_ ? Cp437ToUnicode(ch) : Cp437ToAscii(ch);
        AppendUtf8(out, code);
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

  static void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  void TakeTerminalSize() {
    window_resized = 0;
    winsize size = {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 &&
        size.ws_col > 0) {
      resizeterm(size.ws_row, size.ws_col);
    } else if (tigetnum(const_cast<char*>("lines")) > 0 &&
               tigetnum(const_cast<char*>("cols")) > 0) {
      // No size from the terminal: the size its type has.
      resizeterm(tigetnum(const_cast<char*>("lines")),
                 tigetnum(const_cast<char*>("cols")));
    }
    too_small_ = LINES < kMinRows || COLS < kMinColumns;
    terminal_rows_ = LINES;
    erase();
    redraw_all_ = true;
    if (too_small_) {
      ShowTooSmall();
      refresh();
    }
  }

  void ShowTooSmall() {
    curs_set(0);
    cursor_shown_ = 0;
    std::string message =
        "Morvane needs a terminal of at least " + std::to_string(kMinColumns) +
        " columns and " + std::to_string(kMinRows) + " rows (this one is " +
        std::to_string(COLS) + "x" + std::to_string(LINES) + ").";
    std::vector<std::string> lines = WrapWords(message, COLS);
    int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
    for (size_t i = 0; i < lines.size(); ++i) {
      int row = top + static_cast<int>(i);
      if (row >= LINES) break;
      int column = std::max(0, (COLS - static_cast<int>(lines[i].size())) / 2);
      mvaddnstr(row, column, lines[i].c_str(), COLS - column);
    }
  }

  void DrawPage() {
    const auto& bytes = page_.bytes();
    int rows = std::min(LINES, VideoPage::kRows);
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < VideoPage::kColumns; ++column) {
        int index = (row * VideoPage::kColumns + column) * 2;
        if (!redraw_all_ && bytes[index] == shown_[index] &&
            bytes[index + 1] == shown_[index + 1]) {
          continue;
        }
        DrawCell(row, column, bytes[index], bytes[index + 1]);
        shown_[index] = bytes[index];
        shown_[index + 1] = bytes[index + 1];
      }
    }
    int cursor_row = page_.cursor_row();
    int cursor_column = page_.cursor_column();
    bool on_screen = cursor_row >= 0 && cursor_row < rows &&
                     cursor_column >= 0 && cursor_column < VideoPage::kColumns;
    int visible = page_.cursor_visible() && on_screen ? 1 : 0;
    if (on_screen) move(cursor_row, cursor_column);
    if (visible != cursor_shown_) {
      curs_set(visible);
      cursor_shown_ = visible;
    }
  }

  void DrawCell(int row, int column, uint8_t ch, uint8_t attribute) {
    wchar_t text[2] = {utf8_ ? static_cast<wchar_t>(Cp437ToUnicode(ch))
                             : static_cast<wchar_t>(Cp437ToAscii(ch)),
                       L'\0'};
    attr_t attributes = A_NORMAL;
    short pair = 0;
    Style(attribute, &attributes, &pair);
    cchar_t cell;
    setcchar(&cell, text, attributes, pair, nullptr);
    // Writing the bottom-right cell reports an error because the cursor
    // cannot move on; the cell is drawn all the same.
    mvadd_wch(row, column, &cell);
  }

  // The PC attribute byte: blink in bit 7, background in bits 4 to 6,
  // foreground (with brightness in bit 3) in bits 0 to 3.
  void Style(uint8_t attribute, attr_t* attributes, short* pair) {
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    if (attribute & 0x80) *attributes |= A_BLINK;
    if (!colours_) {
      if (background != 0) *attributes |= A_REVERSE;
      if (foreground >= 8) *attributes |= A_BOLD;
      return;
    }
    bool bright_colours = COLORS >= 16;
    if (foreground >= 8 && !bright_colours) {
      *attributes |= A_BOLD;
      foreground -= 8;
    }
    *pair = Pair(foreground, background, bright_colours);
  }

  // Colour pairs are made when first needed, so a terminal with few pairs
  // still gets the combinations the screens use; past its limit the
  // terminal's default pair stands in.
  short Pair(int foreground, int background, bool bright_colours) {
    short& pair = pairs_[background * 16 + foreground];
    if (pair != 0 || next_pair_ >= COLOR_PAIRS) return pair;
    short curses_foreground = kCursesColours[foreground & 7];
    if (foreground >= 8 && bright_colours) curses_foreground += 8;
    if (init_pair(next_pair_, curses_foreground, kCursesColours[background]) ==
        OK) {
      pair = next_pair_++;
    }
    return pair;
  }

  SCREEN* screen_;
  const bool utf8_;
  struct sigaction old_winch_;
  bool colours_ = false;
  VideoPage own_page_;
  VideoPage& page_;
  const bool leave_page_;
  KeyDecoder decoder_;
  int64_t last_byte_ms_ = 0;
  bool input_open_ = true;
  bool suspended_ = false;
  bool too_small_ = false;
  int terminal_rows_ = VideoPage::kRows;
  bool redraw_all_ = true;
  uint64_t presented_generation_ = 0;
  std::array<uint8_t, VideoPage::kBytes> shown_{};
  int cursor_shown_ = -1;  // -1: not known yet
  std::array<short, 8 * 16> pairs_{};
  short next_pair_ = 1;
};

// Starts curses on standard input and output; null, with the reason, when
// the terminal type cannot draw the page.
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
  // Only the character type: numbers and collation stay as in "C".
  setlocale(LC_CTYPE, "");
  bool utf8 = LocaleIsUtf8();
  // Our handlers must be in place before curses starts, or curses installs
  // its own: for resizes one that only works for programs reading keys
  // through curses, for termination one that exits on the spot.
  InstallTerminationSignals();
  struct sigaction action = {};
  action.sa_handler = OnWindowResize;
  sigemptyset(&action.sa_mask);
  struct sigaction old_winch;
  sigaction(SIGWINCH, &action, &old_winch);
  // newterm reports an unknown type on standard error; the door says it
  // in its own words instead.
  FILE* quiet = std::fopen("/dev/null", "w");
  int saved_stderr = quiet != nullptr ? dup(STDERR_FILENO) : -1;
  if (saved_stderr >= 0) dup2(fileno(quiet), STDERR_FILENO);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (saved_stderr >= 0) {
    dup2(saved_stderr, STDERR_FILENO);
    close(saved_stderr);
  }
  if (quiet != nullptr) std::fclose(quiet);
  if (screen == nullptr) {
    sigaction(SIGWINCH, &old_winch, nullptr);
    why = std::string("TERM=") + term +
          " is not a terminal type this system knows (no terminfo entry). "
          "Set TERM to the terminal's type, for example: export "
          "TERM=xterm-256color";
    return nullptr;
  }
  set_term(screen);
  const char* move_cursor = tigetstr(const_cast<char*>("cup"));
  if (move_cursor == nullptr || move_cursor == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(screen);
    sigaction(SIGWINCH, &old_winch, nullptr);
    why = std::string("TERM=") + term +
          " cannot move the cursor, so the door's screen cannot be drawn. "
          "Set TERM to the terminal's real type, for example: export "
          "TERM=xterm-256color";
    return nullptr;
  }
  return std::make_unique<TerminalConsole>(screen, utf8, old_winch, page,
                                           leave_page);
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
