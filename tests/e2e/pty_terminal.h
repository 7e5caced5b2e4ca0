// A program run on a pseudo-terminal, its output read through libvterm, an
// independent terminal emulator, so that a test sees the screen as a person
// at that terminal would: text, position, colours and blink of every cell.
#ifndef MORV_TESTS_E2E_PTY_TERMINAL_H_
#define MORV_TESTS_E2E_PTY_TERMINAL_H_

#include <sys/types.h>

#include <functional>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct VTerm VTerm;
typedef struct VTermScreen VTermScreen;

namespace morv::e2e {

// Ten seconds: long enough for a loaded machine, short enough to fail fast.
inline constexpr int kDefaultTimeoutMs = 10000;

// One character cell. Colours are PC text colours (0 black, 1 blue, 2 green,
// 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8-15 bright), translated
// back from the terminal's indexed colours; the terminal's default colours
// read as 7 on 0, reverse video swaps the two, and bold on a dark colour
// reads as its bright form. -1 is a colour outside those sixteen.
struct Cell {
  std::string text = " ";  // UTF-8
  int fg = 7;
  int bg = 0;
  bool blink = false;
  bool bold = false;
};

// The screen at one moment. Rows and columns count from 1.
class Screen {
 public:
  Screen() = default;
  Screen(int rows, int cols, std::vector<Cell> cells);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  const Cell& At(int row, int col) const;
  // The row's text; with `trim` the blanks at its right end are dropped.
  std::string RowText(int row, bool trim = true) const;
  // `length` characters of a row from `col` on.
  std::string TextAt(int row, int col, int length) const;
  // All rows one after another with every run of blanks made one blank, so
  // that a message the terminal wrapped or split over lines reads as one.
  std::string FlatText() const;
  // Row and column where `text` first stands, or {0, 0}.
  std::pair<int, int> Find(const std::string& text) const;
  // Row and column of the first match of `pattern` in a row's text without
  // its trailing blanks, or {0, 0}.
  std::pair<int, int> Find(const std::regex& pattern) const;
  // Numbered rows, for failure messages.
  std::string Dump() const;

 private:
  int rows_ = 0;
  int cols_ = 0;
  std::vector<Cell> cells_;
};

class PtyTerminal {
 public:
  PtyTerminal();
  ~PtyTerminal();  // kills the program when it still runs
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Runs `program` with `args` in `working_dir` on a new pseudo-terminal of
  // the given size. The environment is the test's own with TERM, the locale
  // and the time zone fixed (xterm-256color, C.UTF-8, UTC), COLUMNS and
  // LINES removed, and `extra_env` added. False when it cannot be started.
  bool Start(const std::string& program, const std::vector<std::string>& args,
             const std::string& working_dir, int rows = 25, int cols = 80,
             const std::map<std::string, std::string>& extra_env = {});

  // Types `bytes` as the terminal's keyboard would send them ("\r" for
  // Enter, "\x1b[21~" for F10, "\x1b" for ESC).
  void Send(std::string_view bytes);
  // Reads the program's output for `ms` milliseconds.
  void Pump(int ms);

  // Each waits, reading output, until the screen shows what is asked or the
  // time is up; true when it was seen.
  bool WaitFor(const std::function<bool()>& done,
               int timeout_ms = kDefaultTimeoutMs);
  bool WaitForText(const std::string& text, int timeout_ms = kDefaultTimeoutMs);
  bool WaitForTextAt(int row, int col, const std::string& text,
                     int timeout_ms = kDefaultTimeoutMs);
  bool WaitForMatch(const std::regex& pattern,
                    int timeout_ms = kDefaultTimeoutMs);
  // As WaitForMatch, over FlatText, also of the screens the program left
  // when it gave the terminal back (see ScreensBeforeRestore); keeps
  // looking after the program has ended.
  bool WaitForShown(const std::regex& pattern,
                    int timeout_ms = kDefaultTimeoutMs);
  bool WaitForShown(const std::string& text,
                    int timeout_ms = kDefaultTimeoutMs);
  // A match within one row, or within FlatText.
  bool Shown(const std::regex& pattern) const;
  bool Shown(const std::string& text) const;

  std::string RowText(int row, bool trim = true) const;
  std::string TextAt(int row, int col, int length) const;
  Cell CellAt(int row, int col) const;
  std::pair<int, int> Find(const std::string& text) const;
  std::pair<int, int> Find(const std::regex& pattern) const;
  int CursorRow() const;
  int CursorCol() const;
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // True while the program has the terminal's alternate screen up.
  bool AltScreen() const { return alt_screen_; }
  bool CursorVisible() const { return cursor_visible_; }
  // True when the pty's line discipline echoes and edits lines, as a shell
  // expects it: what a program that took the keyboard raw must give back.
  bool Cooked() const;
  Screen Snapshot() const;
  // The alternate screen as it stood each time the program switched back to
  // the normal screen: what a full-screen program showed last. (ncurses
  // clears the bottom row on its way out, before the switch.)
  const std::vector<Screen>& ScreensBeforeRestore() const { return restored_; }
  std::string Dump() const;

  // Waits for the program to end, reading its output meanwhile. Returns its
  // exit status, 128 + the signal when a signal ended it, -1 on time-out.
  int WaitForExit(int timeout_ms = kDefaultTimeoutMs);
  bool Running() const { return pid_ > 0 && !exited_; }

  // Sends the program a signal (a hang-up, a request to end).
  void Signal(int signal_number);

  // Closes the terminal's side of the pty, as closing a terminal window
  // does: the program's reads and writes on the pty fail from then on, and
  // a program whose controlling terminal it is gets SIGHUP. The screen
  // keeps what was read before.
  void CloseTerminal();

  // New terminal size: the program gets SIGWINCH.
  void Resize(int rows, int cols);

 private:
  // Reads what is there, waiting at most `timeout_ms`; false when nothing.
  bool ReadOnce(int timeout_ms);
  void Feed(std::string_view bytes);
  void Write(std::string_view bytes);
  bool Reap(bool block);
  void Stop();

  friend struct PtyCallbacks;  // libvterm's callbacks

  pid_t pid_ = -1;
  int master_ = -1;
  bool eof_ = false;
  bool exited_ = false;
  int exit_status_ = -1;
  int rows_ = 0;
  int cols_ = 0;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool alt_screen_ = false;
  bool cursor_visible_ = true;
  std::string held_;  // output that may be the start of a screen switch
  std::vector<Screen> restored_;
};

}  // namespace morv::e2e

#endif  // MORV_TESTS_E2E_PTY_TERMINAL_H_
