// The window layer: two text windows on the local video page, each with
// its own edges, cursor, attribute, tab width and word-wrap switch, and an
// optional ANSI interpreter so that ANSI screens sent to the caller also
// look right on the console.
//
// Drawing may be put off (SetDeferred): the text is kept, and drawn when
// the page is read, the cursor asked for, or the window changed otherwise.
// Of a long run of text only what can still show is drawn then; the page
// is always what drawing every character at once would have left. Whole
// lines written as such (WriteLines) are kept only as far as they can
// still show: of a listing of any length, about a window's worth.
#ifndef MORV_DOOR_WINDOW_WINDOW_H_
#define MORV_DOOR_WINDOW_WINDOW_H_

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video_page.h"

namespace morv::window {

// Error codes of the library (0 is success).
inline constexpr int kOk = 0;
inline constexpr int kBadNumber = -1;  // window number outside 1-2
inline constexpr int kBadPage = -10;   // display page above 3
inline constexpr int kNoWindow = -11;  // window not defined

class WindowLayer : private platform::PageSettler {
 public:
  explicit WindowLayer(platform::VideoPage& page);
  // Draws what is kept before the page is left to others.
  ~WindowLayer();
  WindowLayer(const WindowLayer&) = delete;
  WindowLayer& operator=(const WindowLayer&) = delete;

  // With `deferred`, written text waits until something needs it drawn.
  void SetDeferred(bool deferred);
  // Draws the text kept so far.
  void Settle();
  // Puts the hardware cursor on the window's cursor (now, or when the kept
  // text is drawn and leaves it there).
  int PlaceCursor(int window);

  // Sounds for BEL (the PC speaker's two short tones).
  void SetBellHandler(std::function<void()> bell) { bell_ = std::move(bell); }

  // Edges are 1-based screen positions; the cursor goes to the top-left.
  int Define(int window, int display_page, int top, int left, int bottom,
             int right);
  // From now on text written to the window goes through the ANSI interpreter.
  int SetAnsiWriter(int window);
  // Moves the cursor (1-based screen position), kept inside the window.
  int Locate(int window, int row, int column);
  int CursorQuery(int window, int& row, int& column) const;
  int SetAttribute(int window, uint8_t attribute);
  int Attribute(int window, uint8_t& attribute) const;
  // Blanks in the window's attribute, cursor to the top-left corner.
  int Clear(int window);
  // Writes at the cursor: CR, LF, BS, TAB, FF and BEL act, everything else
  // goes to the plain or ANSI writer. Sets the hardware cursor afterwards.
  int Write(int window, std::string_view text);
  // Writes as Write does `text` that is meant to be whole lines, each
  // ending in CR LF. While deferred, lines that hold no other control and
  // fit the window's width, written one group after another, are kept only
  // as the last window's worth of them and the count of lines before those.
  int WriteLines(int window, std::string_view text);

 private:
  enum class AnsiState { kNone, kAfterEsc, kInside };
  struct Window {
    bool defined = false;
    int top = 0, left = 0, bottom = 0, right = 0;  // 0-based, inclusive
    int row = 0, column = 0;                       // 0-based screen position
    uint8_t attribute = 0x07;
    int tab_width = 8;
    bool word_wrap = false;
    bool ansi = false;
    AnsiState state = AnsiState::kNone;
    std::array<int, 10> params{};
    int param_count = 0;
    int saved_row = 0, saved_column = 0;
  };

  // Where the kept text may begin to be drawn: the byte from which on
  // every cell of the window is drawn again, and the window as it stands
  // before that byte.
  struct Restart {
    size_t at = 0;
    Window window;
    bool clear_first = false;  // the byte before `at` cleared the window
  };

  // The window after a scroll, as a place to restart from.
  struct Marked {
    int scroll = -1;
    Restart restart;
  };
  static constexpr int kEvery = 8;  // scrolls between two such places
  static constexpr int kSlots = platform::VideoPage::kRows / kEvery + 3;
  // How far FindRestart has followed the kept text, and what it found: each
  // byte is followed once, however often the text is cut down.
  struct Walk {
    bool started = false;
    size_t at = 0;
    size_t next_mark = 0;
    Window probe;
    int scrolls_seen = 0;
    std::array<Marked, kSlots> after_scroll;
    Restart after_clear;
    bool cleared = false;
  };

  void SettlePage() override { Settle(); }
  Window* Get(int window);
  const Window* Get(int window) const;
  // Kept text for `w`, which may have to be drawn first.
  void Keep(Window& w, std::string_view text);
  // Follows the kept text without drawing, for the latest restart; false
  // when the window's cells decide the cursor (word wrap), so that all of
  // it must be drawn.
  bool FindRestart(Restart& restart);
  // Drops the kept text that can no longer show.
  void Compact();
  // Draws all that is kept, as it stands.
  void Draw();
  void WriteChar(Window& w, uint8_t ch);
  // Writes `text` through the writer.
  void Run(Window& w, std::string_view text);
  // The end of the characters from `from` on (before `to`) that are put as
  // they are and stop short of the right edge.
  static size_t PlainRunEnd(const Window& w, std::string_view text, size_t from,
                            size_t to);
  void NewLine(Window& w);
  void ScrollUp(Window& w);
  void PutPlain(Window& w, uint8_t ch);
  void PutAnsi(Window& w, uint8_t ch);
  void EndSequence(Window& w, uint8_t final_char);
  void ClearWindow(Window& w);
  void WrapWord(Window& w);
  static void KeepInside(Window& w);

  platform::VideoPage& page_;
  std::array<Window, 2> windows_;
  std::function<void()> bell_;

  // What deferred drawing keeps: the text of one window, and the
  // attributes set and cursor moves made between its bytes (each before
  // the byte at `at`).
  struct Mark {
    uint32_t at;
    // kLineEnds stands for `row` lines whose text can no longer show: as
    // many line feeds from the window's left edge.
    enum Kind : uint8_t { kAttribute, kLocate, kLineEnds } kind;
    uint8_t attribute;
    int16_t row, column;  // as Locate takes them
  };
  // True when drawing what is kept puts the hardware cursor on the window.
  bool KeepsCursor() const {
    return kept_clear_first_ || kept_moves_ || !kept_.empty();
  }
  void KeepMark(Window& w, Mark mark);
  void Apply(Window& w, const Mark& mark);
  // `count` line feeds at once: the cursor down to the bottom row, then
  // one scroll of the rows that are left over.
  void NewLines(Window& w, int count);

  // Whole plain lines of `text` (see WriteLines): the end of each, counted
  // from `base`, is added to `ends`; false, with `ends` as it was, when
  // some line is not one.
  static bool PlainLineEnds(const Window& w, std::string_view text, size_t base,
                            std::vector<uint32_t>& ends);
  // Folds the oldest lines of the run into its kLineEnds mark until
  // `keep` are left as text.
  void FoldRun(size_t keep);
  void EndRun() {
    run_ = false;
    run_mark_ = -1;
    run_ends_.clear();
  }

  bool deferred_ = false;
  int kept_window_ = -1;  // index of the window whose text is kept
  bool kept_clear_first_ = false;
  bool kept_moves_ = false;  // a cursor move is kept
  std::string kept_;
  std::vector<Mark> kept_marks_;
  // While following text without drawing: nothing reaches the page, and
  // what would have scrolled or cleared the window is counted.
  bool dry_ = false;
  int scrolls_ = 0;
  int clears_ = 0;
  Walk walk_;
  // A run of whole plain lines being kept: it began with nothing else
  // kept and the window's cursor on its left edge, outside any sequence,
  // so each line is one line feed. `run_ends_` are the ends of its lines
  // still kept as text, `run_mark_` the index of its kLineEnds mark (at
  // the start of the kept text) once it has one.
  bool run_ = false;
  int run_mark_ = -1;
  std::vector<uint32_t> run_ends_;
};

}  // namespace morv::window

#endif  // MORV_DOOR_WINDOW_WINDOW_H_
