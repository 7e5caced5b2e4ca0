// The pseudo-terminal harness: forks the program on a pty, feeds all it
// writes into a libvterm screen and answers libvterm's replies back to it.
#include "tests/e2e/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <sstream>

// Runs a program on a pty and keeps a model of its screen that can be searched and waited on.
// Start launches the child; ReadOnce then moves its output from master_ through Feed and Write
// into libvterm, and CellAt and Snapshot turn libvterm's cells into Cell and Screen values. No
// thread reads in the background, so the screen advances only while a call such as Send, Pump or
// one of the waits is running. Feed also saves alternate screens in restored_, so Shown can find
// text the program has already taken down. Rows and columns are 1-based here and 0-based in
// libvterm.
extern char** environ;

namespace morv::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Output that pauses this long is taken to be a finished screen update.
constexpr int kQuietMs = 100;

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white)
// to PC order (black, blue, green, cyan, red, magenta, brown, grey).
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The sequences that leave the alternate screen. The screen is copied just
// before them, because afterwards libvterm shows the normal screen only.
constexpr std::string_view kRestoreSequences[] = {"\x1b[?1049l", "\x1b[?1047l",
                                                  "\x1b[?47l"};

// The range of the code point sets the number of bytes, with six bits in each continuation byte.
// U+2500 takes the three-byte branch and gives E2 94 80.
std::string Utf8(uint32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// Index 0-15 of the terminal's palette for `colour`, or -1.
int PaletteIndex(VTerm* vt, const VTermColor& colour) {
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    // Indexes 16 and up give -1 and are not compared by RGB value, even if they look like one of
    // the first sixteen.
    return colour.indexed.idx < 16 ? colour.indexed.idx : -1;
  }
  // A program that writes RGB colours: find the palette entry it names.
  VTermState* state = vterm_obtain_state(vt);
  for (int i = 0; i < 16; ++i) {
    VTermColor entry;
    vterm_state_get_palette_color(state, i, &entry);
    // The comparison below reads the rgb members, so the entry must be in RGB form first. If two
    // entries share a colour, the lower index wins.
    vterm_state_convert_color_to_rgb(state, &entry);
    if (entry.rgb.red == colour.rgb.red &&
        entry.rgb.green == colour.rgb.green &&
        entry.rgb.blue == colour.rgb.blue) {
      return i;
    }
  }
  return -1;
}

// Passes -1 through as "no PC colour". The hue is mapped and brightness added back: palette index
// 9 is 9 % 8 = 1, which maps to 4, plus 8 gives 12.
int PcColour(int palette_index) {
  if (palette_index < 0) return -1;
  return kAnsiToPc[palette_index % 8] + (palette_index >= 8 ? 8 : 0);
}

Cell ReadCell(VTermScreen* screen, VTerm* vt, int row, int col) {
  VTermScreenCell raw;
  VTermPos pos{row - 1, col - 1};
  Cell cell;
  // A position libvterm cannot supply yields a default Cell.
  if (!vterm_screen_get_cell(screen, pos, &raw)) return cell;
  cell.text.clear();
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
    // The right half of a wide character keeps empty text, so joining a row's cells yields the
    // character once, with no stray blank after it.
    if (raw.chars[i] == static_cast<uint32_t>(-1)) break;  // wide's right half
    cell.text += Utf8(raw.chars[i]);
  }
  // A cell never written to has no characters. It becomes a space so that text further right keeps
  // its distance in the joined row.
  if (cell.text.empty() && raw.chars[0] != static_cast<uint32_t>(-1)) {
    cell.text = " ";
  }
  cell.bold = raw.attrs.bold;
  cell.blink = raw.attrs.blink;
  if (VTERM_COLOR_IS_DEFAULT_FG(&raw.fg)) {
    cell.fg = 7;
  } else {
    cell.fg = PcColour(PaletteIndex(vt, raw.fg));
  }
  // Bold selects the bright half of the PC palette: brown 6 becomes 14. An unmapped colour (-1)
  // and one that is already bright stay as they are.
  if (cell.bold && cell.fg >= 0 && cell.fg < 8) cell.fg += 8;
  if (VTERM_COLOR_IS_DEFAULT_BG(&raw.bg)) {
    cell.bg = 0;
  } else {
    cell.bg = PcColour(PaletteIndex(vt, raw.bg));
  }
  // The swap comes after the bold step, so the brightened colour moves to the background: bold
  // reverse text in default colours ends as fg 0 on bg 15.
  if (raw.attrs.reverse) std::swap(cell.fg, cell.bg);
  return cell;
}

// Folds runs of spaces only; other characters, repeated or not, are kept.
std::string CollapseBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

// Rows are UTF-8, so a byte offset is turned back into a column by counting
// the cells before it.
int ColumnOfOffset(const Screen& screen, int row, size_t offset) {
  size_t bytes = 0;
  for (int col = 1; col <= screen.cols(); ++col) {
    // With a two-byte character in column 1, offset 2 is reached once that cell is counted, so the
    // answer is column 2.
    if (bytes >= offset) return col;
    bytes += screen.At(row, col).text.size();
  }
  return screen.cols();
}

}  // namespace

// ---------------------------------------------------------------- Screen

Screen::Screen(int rows, int cols, std::vector<Cell> cells)
    : rows_(rows), cols_(cols), cells_(std::move(cells)) {}

// Cells are stored row by row: on 80 columns, (2, 3) is index 82. A position outside the screen
// gives a shared default Cell, so callers need no bounds check. A reference to a cell inside is
// good only as long as this Screen lives.
const Cell& Screen::At(int row, int col) const {
  static const Cell kOutside;
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return kOutside;
  return cells_[(row - 1) * cols_ + (col - 1)];
}

std::string Screen::RowText(int row, bool trim) const {
  std::string text;
  for (int col = 1; col <= cols_; ++col) text += At(row, col).text;
  if (trim) {
    size_t end = text.find_last_not_of(' ');
    // A row of nothing but spaces has no last non-space character and is erased from 0, leaving an
    // empty string.
    text.erase(end == std::string::npos ? 0 : end + 1);
  }
  return text;
}

// The length counts cells, not bytes, and the text is cut short at the right edge instead of
// running on into the next row.
std::string Screen::TextAt(int row, int col, int length) const {
  std::string text;
  for (int c = col; c < col + length && c <= cols_; ++c) {
    text += At(row, c).text;
  }
  return text;
}

// Rows are joined untrimmed and without a separator, so a phrase wrapped at the edge can be found.
// A row ending in "press any  " followed by one starting "  key" reads "press any key".
std::string Screen::FlatText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += RowText(row, false);
  return CollapseBlanks(text);
}

// Searches one row at a time from the top, so text that spans rows is not found here. Rows stay
// untrimmed so that trailing spaces in the text can match. Row 0 means no match, since real rows
// start at 1.
std::pair<int, int> Screen::Find(const std::string& text) const {
  for (int row = 1; row <= rows_; ++row) {
    size_t at = RowText(row, false).find(text);
    if (at != std::string::npos) return {row, ColumnOfOffset(*this, row, at)};
  }
  return {0, 0};
}

std::pair<int, int> Screen::Find(const std::regex& pattern) const {
  for (int row = 1; row <= rows_; ++row) {
    // The row is trimmed here, so a "$" in the pattern anchors at the last visible character and
    // not at the screen edge.
    std::string line = RowText(row);
    std::smatch match;
    if (std::regex_search(line, match, pattern)) {
      return {row, ColumnOfOffset(*this, row, match.position(0))};
    }
  }
  return {0, 0};
}

std::string Screen::Dump() const {
  std::ostringstream out;
  out << "screen " << rows_ << "x" << cols_ << ":\n";
  for (int row = 1; row <= rows_; ++row) {
    out << (row < 10 ? " " : "") << row << "|" << RowText(row) << "\n";
  }
  return out.str();
}

// ----------------------------------------------------------- PtyTerminal

struct PtyCallbacks {
  // libvterm calls this while Write is running, so alt_screen_ is already up to date when Feed
  // tests it after a Write. The user pointer is the PtyTerminal itself, which must therefore not
  // move while vt_ exists.
  static int TermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<PtyTerminal*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = value->boolean;
    if (prop == VTERM_PROP_CURSORVISIBLE) {
      self->cursor_visible_ = value->boolean;
    }
    return 1;
  }
  // Replies of the emulator (cursor reports, device attributes) go back to
  // the program as a real terminal's would.
  static void Output(const char* bytes, size_t length, void* user) {
    auto* self = static_cast<PtyTerminal*>(user);
    if (self->master_ < 0) return;
    while (length > 0) {
      ssize_t n = write(self->master_, bytes, length);
      if (n < 0 && errno == EINTR) continue;
      // This runs inside vterm_input_write, so it cannot wait by reading more output as Send does:
      // that would enter the emulator a second time. An error other than EINTR ends the reply.
      if (n <= 0) return;
      bytes += n;
      length -= static_cast<size_t>(n);
    }
  }
};

namespace {
// The entries are positional and must follow the order of libvterm's struct. Only property changes
// are needed, because cells are read on demand.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr,                  // damage
    nullptr,                  // moverect
    nullptr,                  // movecursor
    &PtyCallbacks::TermProp,  // settermprop
    nullptr,                  // bell
    nullptr,                  // resize
    nullptr,                  // sb_pushline
    nullptr,                  // sb_popline
};
}  // namespace

PtyTerminal::PtyTerminal() = default;

PtyTerminal::~PtyTerminal() { Stop(); }

// May be called repeatedly, or before any Start. The blocking Reap after SIGKILL leaves no zombie
// behind. screen_ belongs to vt_, so it is only cleared. The exit status and saved screens stay
// until the next Start.
void PtyTerminal::Stop() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    Reap(/*block=*/true);
  }
  if (master_ >= 0) close(master_);
  master_ = -1;
  if (vt_ != nullptr) vterm_free(vt_);
  vt_ = nullptr;
  screen_ = nullptr;
}

// Returns false only when the fork fails. A bad working directory or program still returns true
// and shows up later as exit status 126 or 127. A relative program path is resolved from
// working_dir, because the child changes directory first.
bool PtyTerminal::Start(const std::string& program,
                        const std::vector<std::string>& args,
                        const std::string& working_dir, int rows, int cols,
                        const std::map<std::string, std::string>& extra_env) {
  // Must come before the resets: Stop needs the old pid_ and exited_ to end a child that is still
  // running.
  Stop();
  pid_ = -1;
  eof_ = exited_ = false;
  exit_status_ = -1;
  alt_screen_ = false;
  cursor_visible_ = true;
  held_.clear();
  restored_.clear();
  rows_ = rows;
  cols_ = cols;

  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &PtyCallbacks::Output, this);
  screen_ = vterm_obtain_screen(vt_);
  // Without this libvterm keeps no separate alternate buffer.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_reset(screen_, 1);

  // Everything the child needs is built before the fork.
  std::map<std::string, std::string> fixed = {{"TERM", "xterm-256color"},
                                              {"LANG", "C.UTF-8"},
                                              {"LC_ALL", "C.UTF-8"},
                                              {"TZ", "UTC"}};
  // The caller's values replace the fixed ones, so a test can choose its own TERM or TZ.
  for (const auto& [key, value] : extra_env) fixed[key] = value;
  std::vector<std::string> env_strings;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    std::string key(text.substr(0, text.find('=')));
    // COLUMNS and LINES could contradict the pty's real size, and inherited LC_ variables would
    // vary with the host's locale. Keys in the fixed map are skipped so that none appears twice;
    // an LC_ value from extra_env still gets through that map.
    if (key == "COLUMNS" || key == "LINES" || key.rfind("LC_", 0) == 0 ||
        fixed.count(key) != 0) {
      continue;
    }
    env_strings.emplace_back(text);
  }
  for (const auto& [key, value] : fixed)
    env_strings.push_back(key + "=" + value);
  std::vector<char*> envp;
  // These pointers refer into env_strings, so it must be complete by now: growing it later could
  // move the strings. The same holds for arg_strings and argv.
  for (auto& entry : env_strings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::vector<std::string> arg_strings = {program};
  arg_strings.insert(arg_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : arg_strings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  struct winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return false;
  if (pid == 0) {
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    if (chdir(working_dir.c_str()) != 0) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  pid_ = pid;
  master_ = master;
  // ReadOnce reads until EAGAIN; on a blocking descriptor it would hang as soon as the output was
  // drained.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Keeps programs started later from inheriting the master, which would hold this terminal open
  // after CloseTerminal.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  return true;
}

// Returns once all bytes are written, the terminal is closed or a write fails for good. The screen
// may change meanwhile, since output is read whenever the pty is full.
void PtyTerminal::Send(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The program is not reading; keep draining its output meanwhile so
      // that neither side blocks the other.
      ReadOnce(10);
      continue;
    }
    return;
  }
}

void PtyTerminal::Write(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
}

// Splits the output at each sequence that leaves the alternate screen: what precedes it is drawn,
// the screen is saved, and only then is the sequence itself passed on. Bytes held back from the
// last call are put in front, so a sequence cut between two reads is still recognised.
void PtyTerminal::Feed(std::string_view bytes) {
  held_.append(bytes);
  std::string_view rest(held_);
  for (;;) {
    size_t hit = std::string_view::npos;
    size_t hit_length = 0;
    for (std::string_view seq : kRestoreSequences) {
      size_t at = rest.find(seq);
      // The earliest of the three sequences wins. npos is the largest value, so a sequence that is
      // absent never passes this test.
      if (at < hit) {
        hit = at;
        hit_length = seq.size();
      }
    }
    if (hit == std::string_view::npos) break;
    Write(rest.substr(0, hit));
    // Tested after the Write above, so a program that enters and leaves within one chunk is still
    // caught, while a leave sequence on the normal screen saves nothing.
    if (alt_screen_) restored_.push_back(Snapshot());
    Write(rest.substr(hit, hit_length));
    rest.remove_prefix(hit + hit_length);
  }
  // Hold back a tail that may be the first part of a switch sequence.
  size_t keep = rest.size();
  size_t esc = rest.rfind('\x1b');
  // At the end of output nothing can complete the tail, so it is passed on whole.
  if (esc != std::string_view::npos && !eof_) {
    std::string_view tail = rest.substr(esc);
    for (std::string_view seq : kRestoreSequences) {
      // Only a proper prefix is held: a tail of "\x1b[?10" waits for more, while "\x1b[?25" goes
      // straight through. Looking at the last escape is enough, as each sequence has just one, at
      // its start.
      if (tail.size() < seq.size() && seq.substr(0, tail.size()) == tail) {
        keep = esc;
        break;
      }
    }
  }
  Write(rest.substr(0, keep));
  held_ = std::string(rest.substr(keep));
}

// Returns whether any bytes arrived. The timeout limits only the wait for the first of them; after
// that everything available is taken in.
bool PtyTerminal::ReadOnce(int timeout_ms) {
  if (master_ < 0) return false;
  if (eof_) {
    if (!held_.empty()) Feed("");
    return false;
  }
  struct pollfd fd = {master_, POLLIN, 0};
  // A negative timeout would make poll wait for ever, so it is raised to 0.
  int ready = poll(&fd, 1, std::max(timeout_ms, 0));
  if (ready <= 0) return false;
  char buffer[65536];
  bool got = false;
  for (;;) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      Feed(std::string_view(buffer, static_cast<size_t>(n)));
      got = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    // EIO or 0: every holder of the pty's other side has closed it.
    eof_ = true;
    // eof_ is already set, so this empty Feed releases any tail held back.
    Feed("");
    break;
  }
  return got;
}

// Runs for the full time even if the program ends early. At end of output ReadOnce returns at
// once, so short sleeps keep the loop from spinning.
void PtyTerminal::Pump(int ms) {
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    end - Clock::now())
                    .count();
    if (left <= 0) break;
    if (eof_) {
      Reap(false);
      struct timespec pause = {0, 5 * 1000 * 1000};
      nanosleep(&pause, nullptr);
      continue;
    }
    ReadOnce(static_cast<int>(left));
  }
}

// The condition must hold twice, before and after a quiet spell, so a half-drawn screen is not
// accepted. It is checked before the deadline, so a timeout of 0 still gets one look. The quiet
// spell restarts with new output and is not cut short by timeout_ms.
bool PtyTerminal::WaitFor(const std::function<bool()>& done, int timeout_ms) {
  auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Take in everything already written before judging the screen.
    while (ReadOnce(0)) {
    }
    if (done()) {
      // A program's screen update may reach the pty in several writes; judge
      // the screen only once the update is complete.
      while (ReadOnce(kQuietMs)) {
      }
      if (done()) return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    end - Clock::now())
                    .count();
    if (left <= 0) return false;
    if (eof_) {
      // Nothing more can come; a condition on what was shown may still hold
      // when the program's last screen is judged, so look once more.
      Reap(false);
      return done();
    }
    // Waking at least every 100 ms lets a condition that depends on something other than output be
    // checked again.
    ReadOnce(static_cast<int>(std::min<long long>(left, 100)));
  }
}

bool PtyTerminal::WaitForText(const std::string& text, int timeout_ms) {
  return WaitFor([&] { return Find(text).first != 0; }, timeout_ms);
}

bool PtyTerminal::WaitForTextAt(int row, int col, const std::string& text,
                                int timeout_ms) {
  return WaitFor(
      [&] {
        // The byte count is used as a cell count, which may read too many cells but not too few;
        // the prefix test ignores the surplus. For a two-byte "é", two cells are read and the
        // first matches.
        return TextAt(row, col, static_cast<int>(text.size())).rfind(text, 0) ==
               0;
      },
      timeout_ms);
}

bool PtyTerminal::WaitForMatch(const std::regex& pattern, int timeout_ms) {
  return WaitFor([&] { return Find(pattern).first != 0; }, timeout_ms);
}

// Looks at the current screen and each saved one. The row search honours anchors and exact
// spacing; the flat text adds matches that wrap across rows.
bool PtyTerminal::Shown(const std::regex& pattern) const {
  auto on = [&](const Screen& screen) {
    return screen.Find(pattern).first != 0 ||
           std::regex_search(screen.FlatText(), pattern);
  };
  return on(Snapshot()) || std::any_of(restored_.begin(), restored_.end(), on);
}

bool PtyTerminal::Shown(const std::string& text) const {
  auto on = [&](const Screen& screen) {
    return screen.Find(text).first != 0 ||
           screen.FlatText().find(text) != std::string::npos;
  };
  return on(Snapshot()) || std::any_of(restored_.begin(), restored_.end(), on);
}

bool PtyTerminal::WaitForShown(const std::regex& pattern, int timeout_ms) {
  return WaitFor([&] { return Shown(pattern); }, timeout_ms);
}

bool PtyTerminal::WaitForShown(const std::string& text, int timeout_ms) {
  return WaitFor([&] { return Shown(text); }, timeout_ms);
}

// Gives a default Cell when there is no emulator, so Snapshot and the searches also work before
// Start and after Stop.
Cell PtyTerminal::CellAt(int row, int col) const {
  if (screen_ == nullptr || row < 1 || row > rows_ || col < 1 || col > cols_) {
    return Cell();
  }
  return ReadCell(screen_, vt_, row, col);
}

Screen PtyTerminal::Snapshot() const {
  std::vector<Cell> cells;
  cells.reserve(static_cast<size_t>(rows_ * cols_));
  for (int row = 1; row <= rows_; ++row) {
    for (int col = 1; col <= cols_; ++col) cells.push_back(CellAt(row, col));
  }
  return Screen(rows_, cols_, std::move(cells));
}

// Reads just this row and wraps it as a one-row Screen, to share the trimming without copying the
// whole screen.
std::string PtyTerminal::RowText(int row, bool trim) const {
  std::vector<Cell> cells;
  for (int col = 1; col <= cols_; ++col) cells.push_back(CellAt(row, col));
  return Screen(1, cols_, std::move(cells)).RowText(1, trim);
}

std::string PtyTerminal::TextAt(int row, int col, int length) const {
  std::string text;
  for (int c = col; c < col + length && c <= cols_; ++c) {
    text += CellAt(row, c).text;
  }
  return text;
}

std::pair<int, int> PtyTerminal::Find(const std::string& text) const {
  return Snapshot().Find(text);
}

std::pair<int, int> PtyTerminal::Find(const std::regex& pattern) const {
  return Snapshot().Find(pattern);
}

// Needs a live vt_, unlike the cell readers; Dump tests for that before asking for the cursor.
int PtyTerminal::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int PtyTerminal::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

// The master reports the line settings the program has made on its side. Both line editing and
// echo must be on, so a program that restored only one of them does not count.
bool PtyTerminal::Cooked() const {
  struct termios modes;
  if (master_ < 0 || tcgetattr(master_, &modes) != 0) return false;
  return (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO);
}

std::string PtyTerminal::Dump() const {
  if (vt_ == nullptr) return "no terminal\n";
  std::ostringstream out;
  out << Snapshot().Dump() << "cursor at " << CursorRow() << "," << CursorCol()
      << (alt_screen_ ? ", alternate screen" : ", normal screen")
      << (Running() ? ", running" : ", ended") << "\n";
  if (!restored_.empty()) {
    out << "last screen before the terminal was given back:\n"
        << restored_.back().Dump();
  }
  return out.str();
}

// Returns true once the exit is known. The result is kept and waitpid is not called again, since a
// reaped pid may be reused. Death by signal becomes 128 plus its number, so SIGKILL (9) gives 137.
bool PtyTerminal::Reap(bool block) {
  if (pid_ <= 0 || exited_) return exited_;
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got != pid_) return false;
  exited_ = true;
  if (WIFEXITED(status)) {
    exit_status_ = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    exit_status_ = 128 + WTERMSIG(status);
  }
  return true;
}

// Returns -1 if time runs out first. Output is read during the wait because a program blocked on a
// full pty could not exit.
int PtyTerminal::WaitForExit(int timeout_ms) {
  auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!Reap(false)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    end - Clock::now())
                    .count();
    if (left <= 0) return -1;
    if (eof_) {
      struct timespec pause = {0, 5 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    } else {
      ReadOnce(static_cast<int>(std::min<long long>(left, 20)));
    }
  }
  // Whatever the program wrote last is still in the pty.
  while (ReadOnce(0)) {
  }
  if (!held_.empty()) {
    // Another process may still hold the pty open, so the end may not have been seen. Setting eof_
    // makes Feed let go of the held tail, and ends further reading.
    eof_ = true;
    Feed("");
  }
  return exit_status_;
}

// Closing the master hangs up the terminal, as when its window is closed. The emulator is kept, so
// the last screen can still be examined.
void PtyTerminal::CloseTerminal() {
  if (master_ >= 0) close(master_);
  master_ = -1;
  eof_ = true;
}

void PtyTerminal::Signal(int signal_number) {
  // Reaches the child alone, whereas an interrupt key typed at a terminal goes to the whole
  // foreground process group.
  if (Running()) kill(pid_, signal_number);
}

// rows_ and cols_ must agree with libvterm's size, because CellAt checks its bounds against them.
// Changing the pty's size makes the kernel send SIGWINCH to the foreground program. Screens
// already saved keep their own dimensions.
void PtyTerminal::Resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
  struct winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &size);
}

}  // namespace morv::e2e
