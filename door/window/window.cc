// The window layer: two rectangles of the video page, each with its own
// cursor and colour, written character by character, optionally through a
// small ANSI interpreter.
#include "door/window/window.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace morv::window {

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kBlank = ' ';
constexpr int kMaxParams = 10;
// A parameter stops growing here, so that a long run of digits cannot
// overflow; every meaningful value is far below it.
constexpr int kParamLimit = 10000;

// The room for kept text, one page of memory. Past it, the text is cut
// down to what can still show, and what is left, if still most of it, is
// drawn.
constexpr size_t kCompactAt = 4 * 1024;
constexpr size_t kMarksAtFirst = 64;
constexpr int kFar = 1000;
// Below this a settle draws all it kept rather than looking for a restart.
constexpr size_t kLookFrom = 1024;

// ANSI colour number (0-7 of 30-37 / 40-47) to PC colour.
constexpr std::array<uint8_t, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

// One parameter of ESC [ ... m applied to an attribute byte. Colours only
// replace the three colour bits, so that ESC [1;31m gives bright red and a
// later 40-47 keeps the blink bit.
uint8_t SelectGraphic(uint8_t attribute, int param) {
  switch (param) {
    case 0:
      return 0x07;
    case 1:
      return attribute | 0x08;
    case 2:
      return attribute & ~0x08;
    case 4:
      return (attribute & 0xF8) | 0x01;
    case 5:
      return attribute | 0x80;
    case 7: {
      // Reverse video: the colours change places, the bright and blink bits
      // stay where they are.
      const uint8_t foreground = attribute & 0x07;
      const uint8_t background = (attribute >> 4) & 0x07;
      return (attribute & 0x88) | (foreground << 4) | background;
    }
    case 8:
      return 0x00;
    default:
      break;
  }
  if (param >= 30 && param <= 37) {
    return (attribute & 0xF8) | kAnsiToPc[param - 30];
  }
  if (param >= 40 && param <= 47) {
    return (attribute & 0x8F) | (kAnsiToPc[param - 40] << 4);
  }
  return attribute;
}

// The bytes the writer puts as they are, without an ANSI interpreter and
// with one that is between sequences.
constexpr std::array<bool, 256> PlainBytes(bool ansi) {
  std::array<bool, 256> plain{};
  for (int c = 0; c < 256; ++c)
    plain[c] = c != '\r' && c != '\n' && c != '\b' && c != '\t' && c != '\f' &&
               c != '\a' && !(ansi && c == kEsc);
  return plain;
}
constexpr std::array<bool, 256> kPlain = PlainBytes(false);
constexpr std::array<bool, 256> kPlainAnsi = PlainBytes(true);

// The place, in memory order, of the first byte of `word` that is not 0.
int FirstByteSet(uint64_t word) {
  if constexpr (std::endian::native == std::endian::little)
    return __builtin_ctzll(word) / 8;
  else
    return __builtin_clzll(word) / 8;
}

// The first byte below 32 in text[from, to), or `to`; sixteen bytes at a
// time (the compiler's vectors), since text runs long between controls.
size_t FirstControl(std::string_view text, size_t from, size_t to) {
  using Bytes = uint8_t __attribute__((vector_size(16)));
  while (from + 16 <= to) {
    Bytes x;
    std::memcpy(&x, text.data() + from, 16);
    const auto below = x < 32;  // all ones in each byte below 32
    uint64_t halves[2];
    std::memcpy(halves, &below, 16);
    if (halves[0] != 0) return from + FirstByteSet(halves[0]);
    if (halves[1] != 0) return from + 8 + FirstByteSet(halves[1]);
    from += 16;
  }
  while (from < to && static_cast<uint8_t>(text[from]) >= 32) ++from;
  return from;
}

// Whether `text` holds more than `limit` line feeds; looked for one after
// the other, up to the first too many.
bool MoreLineFeedsThan(std::string_view text, size_t limit) {
  const char* at = text.data();
  const char* const end = at + text.size();
  for (size_t found = 0; at < end; ++at) {
    at = static_cast<const char*>(std::memchr(at, '\n', end - at));
    if (at == nullptr) return false;
    if (++found > limit) return true;
  }
  return false;
}

// A cursor-command count: a missing or 0 parameter counts as 1.
int CountOf(int param) { return param == 0 ? 1 : param; }

// Operations other than Define refuse a bad number (-1) and a window that
// was never defined (-11).
template <typename W>
int StatusOf(const W* w) {
  if (w == nullptr) return kBadNumber;
  return w->defined ? kOk : kNoWindow;
}

}  // namespace

WindowLayer::WindowLayer(platform::VideoPage& page) : page_(page) {}

WindowLayer::~WindowLayer() { SetDeferred(false); }

void WindowLayer::SetDeferred(bool deferred) {
  if (deferred == deferred_) return;
  if (!deferred) {
    Settle();
    page_.SetSettler(nullptr);
  } else {
    page_.SetSettler(this);
    kept_.reserve(kCompactAt);
    kept_marks_.reserve(kMarksAtFirst);
  }
  deferred_ = deferred;
}

WindowLayer::Window* WindowLayer::Get(int window) {
  if (window < 1 || window > 2) return nullptr;
  return &windows_[window - 1];
}

const WindowLayer::Window* WindowLayer::Get(int window) const {
  if (window < 1 || window > 2) return nullptr;
  return &windows_[window - 1];
}

int WindowLayer::Define(int window, int display_page, int top, int left,
                        int bottom, int right) {
  Window* w = Get(window);
  if (w == nullptr) return kBadNumber;
  Settle();
  if (display_page < 0 || display_page > 3) return kBadPage;
  // There is one page in memory; the edges are kept on it so that no write
  // can land outside the 80x25 cells.
  constexpr int kLastRow = platform::VideoPage::kRows - 1;
  constexpr int kLastColumn = platform::VideoPage::kColumns - 1;
  w->top = std::clamp(top - 1, 0, kLastRow);
  w->left = std::clamp(left - 1, 0, kLastColumn);
  w->bottom = std::clamp(bottom - 1, w->top, kLastRow);
  w->right = std::clamp(right - 1, w->left, kLastColumn);
  w->row = w->saved_row = w->top;
  w->column = w->saved_column = w->left;
  w->state = AnsiState::kNone;
  w->defined = true;
  return kOk;
}

int WindowLayer::SetAnsiWriter(int window) {
  auto* w = Get(window);
  if (const int status = StatusOf(w); status != kOk) return status;
  Settle();
  w->ansi = true;
  w->state = AnsiState::kNone;
  return kOk;
}

int WindowLayer::Locate(int window, int row, int column) {
  auto* w = Get(window);
  if (const int status = StatusOf(w); status != kOk) return status;
  if (deferred_) {
    // Beyond the page every position is kept inside the window alike.
    KeepMark(*w, {0, Mark::kLocate, 0,
                  static_cast<int16_t>(std::clamp(row, -kFar, kFar)),
                  static_cast<int16_t>(std::clamp(column, -kFar, kFar))});
    return kOk;
  }
  Settle();
  w->row = row - 1;
  w->column = column - 1;
  KeepInside(*w);
  // The hardware cursor follows, so that after drawing the status line and
  // locating back into window 1 the console shows where typing goes.
  page_.SetCursor(w->row, w->column);
  return kOk;
}

int WindowLayer::CursorQuery(int window, int& row, int& column) const {
  auto* w = Get(window);
  if (const int status = StatusOf(w); status != kOk) return status;
  // Drawing what is kept changes nothing that a reader of the layer could
  // tell apart from having drawn it at once.
  const_cast<WindowLayer*>(this)->Settle();
  row = w->row + 1;
  column = w->column + 1;
  return kOk;
}

int WindowLayer::SetAttribute(int window, uint8_t attribute) {
  auto* w = Get(window);
  if (const int status = StatusOf(w); status != kOk) return status;
  if (kept_window_ == window - 1) {
    // Kept text before it is still to be drawn in the attribute it had.
    EndRun();
    if (!kept_marks_.empty() && kept_marks_.back().at == kept_.size() &&
        kept_marks_.back().kind == Mark::kAttribute) {
      kept_marks_.back().attribute = attribute;
    } else {
      kept_marks_.push_back({static_cast<uint32_t>(kept_.size()),
                             Mark::kAttribute, attribute, 0, 0});
    }
    return kOk;
  }
  w->attribute = attribute;
  return kOk;
}

int WindowLayer::Attribute(int window, uint8_t& attribute) const {
  auto* w = Get(window);
  if (const int status = StatusOf(w); status != kOk) return status;
  const_cast<WindowLayer*>(this)->Settle();
  attribute = w->attribute;
  return kOk;
}

// A form feed does all that clearing does, and may be kept like any text.
int WindowLayer::Clear(int window) { return Write(window, "\f"); }

int WindowLayer::PlaceCursor(int window) {
  auto* w = Get(window);
  if (const int status = StatusOf(w); status != kOk) return status;
  // Kept text of this window leaves the cursor on the window when drawn.
  if (kept_window_ == window - 1 && KeepsCursor()) return kOk;
  page_.SetCursor(w->row, w->column);
  return kOk;
}

int WindowLayer::Write(int window, std::string_view text) {
  auto* w = Get(window);
  if (const int status = StatusOf(w); status != kOk) return status;
  // The bell sounds as the text is written, so text with one is drawn now.
  if (deferred_ && text.find('\a') == std::string_view::npos) {
    Keep(*w, text);
    return kOk;
  }
  Settle();
  Run(*w, text);
  page_.SetCursor(w->row, w->column);
  return kOk;
}

int WindowLayer::WriteLines(int window, std::string_view text) {
  auto* w = Get(window);
  if (const int status = StatusOf(w); status != kOk) return status;
  // Text that is not short enough to be kept whole goes the common way.
  if (!deferred_ || text.size() > kCompactAt / 2) return Write(window, text);
  const int index = window - 1;
  const bool goes_on = run_ && kept_window_ == index;
  if (run_ && !goes_on) EndRun();
  if (!PlainLineEnds(*w, text, goes_on ? kept_.size() : 0, run_ends_)) {
    if (run_) EndRun();
    return Write(window, text);
  }
  if (!goes_on) {
    // A run starts from the window as it stands, with nothing kept before
    // it: lines from the left edge, outside a sequence, are one line feed
    // each.
    Settle();
    if (w->state != AnsiState::kNone || w->column != w->left) {
      run_ends_.clear();
      return Write(window, text);
    }
  }
  run_ = true;
  kept_window_ = index;
  page_.Keep(w->top, w->bottom);
  kept_.append(text);
  // Folded a window's worth at a time, so that each line is moved once.
  const size_t height = static_cast<size_t>(w->bottom - w->top + 1);
  if (run_ends_.size() > 2 * height) FoldRun(height);
  return kOk;
}

bool WindowLayer::PlainLineEnds(const Window& w, std::string_view text,
                                size_t base, std::vector<uint32_t>& ends) {
  if (text.empty()) return false;
  const size_t had = ends.size();
  const size_t width = static_cast<size_t>(w.right - w.left + 1);
  for (size_t from = 0; from < text.size();) {
    // The first control of each line must be the CR of its CR LF, short
    // of the right edge.
    const size_t end = FirstControl(text, from, text.size());
    if (end - from >= width || end + 1 >= text.size() || text[end] != '\r' ||
        text[end + 1] != '\n') {
      ends.resize(had);
      return false;
    }
    from = end + 2;
    ends.push_back(static_cast<uint32_t>(base + from));
  }
  return true;
}

void WindowLayer::FoldRun(size_t keep) {
  if (run_ends_.size() <= keep) return;
  // The run is all there is kept, from the start; its mark comes first.
  const size_t fold = run_ends_.size() - keep;
  const uint32_t cut = run_ends_[fold - 1];
  if (run_mark_ < 0) {
    kept_marks_.insert(kept_marks_.begin(), {0, Mark::kLineEnds, 0, 0, 0});
    run_mark_ = 0;
    kept_moves_ = true;
  }
  // Past twice the window's height every count leaves the same: the
  // cursor on the bottom row and every row scrolled away.
  Mark& mark = kept_marks_[run_mark_];
  mark.row = static_cast<int16_t>(
      std::min<size_t>(kFar, static_cast<size_t>(mark.row) + fold));
  kept_.erase(0, cut);
  run_ends_.erase(run_ends_.begin(),
                  run_ends_.begin() + static_cast<ptrdiff_t>(fold));
  for (uint32_t& end : run_ends_) end -= cut;
  // What was followed of the kept text is gone from it.
  walk_.started = false;
}

size_t WindowLayer::PlainRunEnd(const Window& w, std::string_view text,
                                size_t from, size_t to) {
  if (w.state != AnsiState::kNone) return from;
  to = std::min(to, from + static_cast<size_t>(w.right - w.column));
  const auto& plain = w.ansi ? kPlainAnsi : kPlain;
  size_t end = FirstControl(text, from, to);
  while (end < to && plain[static_cast<uint8_t>(text[end])])
    end = FirstControl(text, end + 1, to);
  return end;
}

void WindowLayer::Run(Window& w, std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    // The digits and separators of a sequence's parameters are taken in
    // place; whatever ends them goes the common way.
    if (w.state == AnsiState::kInside) {
      for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
          if (w.param_count < kMaxParams) {
            int& param = w.params[w.param_count];
            if (param < kParamLimit) param = param * 10 + (c - '0');
          }
        } else if (c == ';') {
          if (w.param_count < kMaxParams) ++w.param_count;
        } else {
          break;
        }
      }
      if (i < text.size()) WriteChar(w, static_cast<uint8_t>(text[i++]));
      continue;
    }
    // Characters that stop short of the right edge go on the row together.
    const size_t end = PlainRunEnd(w, text, i, text.size());
    if (end > i) {
      if (!dry_)
        page_.PutText(w.row, w.column, text.substr(i, end - i), w.attribute);
      w.column += static_cast<int>(end - i);
      i = end;
      continue;
    }
    WriteChar(w, static_cast<uint8_t>(text[i++]));
  }
}

void WindowLayer::WriteChar(Window& w, uint8_t ch) {
  switch (ch) {
    case '\r':
      w.column = w.left;
      break;
    case '\n':
      NewLine(w);
      break;
    case '\b':
      if (w.column > w.left) --w.column;
      break;
    case '\t':
      // A tab always moves the tab width plus one columns, whatever the
      // current column: screens drawn for the door expect exactly that.
      w.column += w.tab_width + 1;
      if (w.column > w.right) {
        w.column = w.left;
        NewLine(w);
      }
      break;
    case '\f':
      ClearWindow(w);
      break;
    case '\a':
      if (bell_) bell_();
      break;
    default:
      if (w.ansi) {
        PutAnsi(w, ch);
      } else {
        PutPlain(w, ch);
      }
      break;
  }
}

void WindowLayer::Keep(Window& w, std::string_view text) {
  const int index = static_cast<int>(&w - windows_.data());
  if (run_) EndRun();
  if (kept_window_ != index) Settle();
  if (text.empty()) {
    if (!KeepsCursor()) page_.SetCursor(w.row, w.column);
    return;
  }
  // The buffer stays within the room it was given: past it, what can no
  // longer show is dropped, and if most of it still can, it is drawn.
  if (kept_.size() + text.size() > kCompactAt) {
    if (kept_window_ >= 0) Compact();
    if (kept_.size() + text.size() > kCompactAt * 3 / 4) Draw();
    if (text.size() > kCompactAt * 3 / 4) {
      Run(w, text);
      page_.SetCursor(w.row, w.column);
      return;
    }
  }
  kept_window_ = index;
  page_.Keep(w.top, w.bottom);
  kept_.append(text);
}

void WindowLayer::KeepMark(Window& w, Mark mark) {
  const int index = static_cast<int>(&w - windows_.data());
  if (run_) EndRun();
  if (kept_window_ != index) {
    Settle();
    kept_window_ = index;
  }
  page_.Keep(w.top, w.bottom);
  mark.at = static_cast<uint32_t>(kept_.size());
  kept_marks_.push_back(mark);
  kept_moves_ = true;
}

void WindowLayer::Apply(Window& w, const Mark& mark) {
  if (mark.kind == Mark::kAttribute) {
    w.attribute = mark.attribute;
    return;
  }
  if (mark.kind == Mark::kLineEnds) {
    w.column = w.left;
    NewLines(w, mark.row);
    return;
  }
  w.row = mark.row - 1;
  w.column = mark.column - 1;
  KeepInside(w);
}

bool WindowLayer::FindRestart(Restart& restart) {
  const Window& w = windows_[kept_window_];
  const int height = w.bottom - w.top + 1;
  // The window after every eighth scroll, the last few of them: once
  // `height` scrolls are drawn, no cell drawn before them still shows.
  // The text is followed on from where the last look stopped.
  Walk& walk = walk_;
  if (!walk.started) {
    walk = Walk();
    walk.started = true;
    walk.probe = w;
  }
  Window& probe = walk.probe;
  dry_ = true;
  bool followed = true;
  size_t i = walk.at;
  while (i < kept_.size()) {
    while (walk.next_mark < kept_marks_.size() &&
           kept_marks_[walk.next_mark].at == i) {
      // Folded lines scroll many rows at once; no place to restart from
      // is marked among them.
      scrolls_ = 0;
      Apply(probe, kept_marks_[walk.next_mark++]);
      walk.scrolls_seen += scrolls_;
    }
    if (probe.word_wrap) {
      followed = false;
      break;
    }
    // Line ends act alike inside and outside a sequence; long output is
    // mostly text and line ends, so these are followed here.
    if (const char c = kept_[i]; c == '\r') {
      probe.column = probe.left;
      ++i;
      continue;
    } else if (c == '\n') {
      ++i;
      if (probe.row < probe.bottom) {
        ++probe.row;
      } else if (++walk.scrolls_seen % kEvery == 0) {
        walk.after_scroll[walk.scrolls_seen / kEvery % kSlots] = {
            walk.scrolls_seen, {i, probe, false}};
      }
      continue;
    }
    // A run of characters that stops short of the right edge only moves
    // the cursor.
    size_t limit = kept_.size();
    if (walk.next_mark < kept_marks_.size())
      limit = kept_marks_[walk.next_mark].at;
    if (const size_t end = PlainRunEnd(probe, kept_, i, limit); end > i) {
      probe.column += static_cast<int>(end - i);
      i = end;
      continue;
    }
    scrolls_ = clears_ = 0;
    WriteChar(probe, static_cast<uint8_t>(kept_[i]));
    ++i;
    if (clears_ != 0) {
      walk.after_clear = {i, probe, true};
      walk.cleared = true;
      walk.scrolls_seen = 0;
      for (Marked& m : walk.after_scroll) m.scroll = -1;
    } else if (scrolls_ != 0 && ++walk.scrolls_seen % kEvery == 0) {
      walk.after_scroll[walk.scrolls_seen / kEvery % kSlots] = {
          walk.scrolls_seen, {i, probe, false}};
    }
  }
  dry_ = false;
  walk.at = i;
  if (!followed) {
    walk.started = false;
    return false;
  }
  const int mark = (walk.scrolls_seen - height) / kEvery * kEvery;
  if (mark > 0 && walk.after_scroll[mark / kEvery % kSlots].scroll == mark) {
    restart = walk.after_scroll[mark / kEvery % kSlots].restart;
  } else if (walk.cleared) {
    restart = walk.after_clear;
  } else {
    restart = {};
  }
  return true;
}

void WindowLayer::Compact() {
  Restart restart;
  if (!FindRestart(restart) || restart.at == 0) return;
  kept_.erase(0, restart.at);
  size_t keep_from = 0;
  while (keep_from < kept_marks_.size() &&
         kept_marks_[keep_from].at < restart.at)
    ++keep_from;
  kept_marks_.erase(kept_marks_.begin(), kept_marks_.begin() + keep_from);
  for (Mark& m : kept_marks_) m.at -= restart.at;
  windows_[kept_window_] = restart.window;
  kept_clear_first_ = restart.clear_first;
  // What was followed stays followed; places before the cut are gone.
  walk_.at -= restart.at;
  walk_.next_mark -= keep_from;
  for (Marked& m : walk_.after_scroll) {
    if (m.scroll < 0) continue;
    if (m.restart.at < restart.at)
      m.scroll = -1;
    else
      m.restart.at -= restart.at;
  }
  if (walk_.cleared) {
    if (walk_.after_clear.at < restart.at)
      walk_.cleared = false;
    else
      walk_.after_clear.at -= restart.at;
  }
}

void WindowLayer::Settle() {
  if (kept_window_ < 0) return;
  if (run_)
    FoldRun(static_cast<size_t>(windows_[kept_window_].bottom -
                                windows_[kept_window_].top + 1));
  // Only many lines can scroll much of the kept text away.
  if (kept_.size() >= kLookFrom &&
      MoreLineFeedsThan(
          kept_, static_cast<size_t>(2 * (windows_[kept_window_].bottom -
                                          windows_[kept_window_].top + 1))))
    Compact();
  Draw();
}

void WindowLayer::Draw() {
  if (kept_window_ < 0) return;
  Window& w = windows_[kept_window_];
  const bool moves = KeepsCursor();
  // Taken out first: the page asks for a settle again while it is drawn.
  std::string text;
  text.swap(kept_);
  std::vector<Mark> marks;
  marks.swap(kept_marks_);
  const bool clear_first = kept_clear_first_;
  kept_clear_first_ = kept_moves_ = false;
  kept_window_ = -1;
  walk_.started = false;
  if (run_) EndRun();

  if (clear_first) ClearWindow(w);
  size_t from = 0;
  for (const Mark& m : marks) {
    Run(w, std::string_view(text).substr(from, m.at - from));
    Apply(w, m);
    from = m.at;
  }
  Run(w, std::string_view(text).substr(from));
  if (moves) page_.SetCursor(w.row, w.column);

  // The buffers are used again for the next text kept.
  text.clear();
  marks.clear();
  kept_.swap(text);
  kept_marks_.swap(marks);
}

void WindowLayer::KeepInside(Window& w) {
  w.row = std::clamp(w.row, w.top, w.bottom);
  w.column = std::clamp(w.column, w.left, w.right);
}

void WindowLayer::NewLine(Window& w) {
  if (w.row < w.bottom) {
    ++w.row;
  } else {
    ScrollUp(w);
  }
}

void WindowLayer::NewLines(Window& w, int count) {
  const int down = std::min(count, w.bottom - w.row);
  w.row += down;
  const int scrolls = count - down;
  if (scrolls <= 0) return;
  if (dry_) {
    scrolls_ += scrolls;
    return;
  }
  page_.ScrollUp(w.top, w.bottom, w.left, w.right, kBlank, w.attribute,
                 scrolls);
}

void WindowLayer::ScrollUp(Window& w) {
  if (dry_) {
    ++scrolls_;
    return;
  }
  page_.ScrollUp(w.top, w.bottom, w.left, w.right, kBlank, w.attribute);
}

void WindowLayer::ClearWindow(Window& w) {
  if (dry_) {
    ++clears_;
    w.row = w.top;
    w.column = w.left;
    return;
  }
  // Every row scrolled away leaves the window blank.
  page_.ScrollUp(w.top, w.bottom, w.left, w.right, kBlank, w.attribute,
                 w.bottom - w.top + 1);
  w.row = w.top;
  w.column = w.left;
}

void WindowLayer::PutPlain(Window& w, uint8_t ch) {
  if (!dry_) page_.Put(w.row, w.column, ch, w.attribute);
  if (++w.column <= w.right) return;
  if (w.word_wrap && ch != kBlank) {
    WrapWord(w);
  } else {
    w.column = w.left;
    NewLine(w);
  }
}

// The cursor has just passed the right edge after a non-blank: the word
// that was being written goes to the start of the next row. A row with no
// blank at all holds no word boundary, and simply wraps.
void WindowLayer::WrapWord(Window& w) {
  int blank = w.right;
  while (blank >= w.left && page_.Char(w.row, blank) != kBlank) --blank;
  w.column = w.left;
  if (blank < w.left) {
    NewLine(w);
    return;
  }
  // Taken out before the new line, which may scroll the row away.
  std::array<uint8_t, platform::VideoPage::kColumns> chars;
  std::array<uint8_t, platform::VideoPage::kColumns> attrs;
  const int length = w.right - blank;
  for (int i = 0; i < length; ++i) {
    const int c = blank + 1 + i;
    chars[i] = page_.Char(w.row, c);
    attrs[i] = page_.Attr(w.row, c);
    page_.Put(w.row, c, kBlank, w.attribute);
  }
  NewLine(w);
  for (int i = 0; i < length; ++i) {
    page_.Put(w.row, w.left + i, chars[i], attrs[i]);
  }
  w.column = w.left + length;
}

void WindowLayer::PutAnsi(Window& w, uint8_t ch) {
  switch (w.state) {
    case AnsiState::kNone:
      if (ch == kEsc) {
        w.state = AnsiState::kAfterEsc;
        w.params.fill(0);
        w.param_count = 0;
      } else {
        PutPlain(w, ch);
      }
      return;
    case AnsiState::kAfterEsc:
      if (ch == '[') {
        w.state = AnsiState::kInside;
      } else {
        w.state = AnsiState::kNone;
        PutPlain(w, ch);
      }
      return;
    case AnsiState::kInside:
      // param_count is the index of the parameter being read; it reaches
      // kMaxParams once the tenth is closed, and further ones are dropped.
      if (ch >= '0' && ch <= '9') {
        if (w.param_count < kMaxParams) {
          int& param = w.params[w.param_count];
          if (param < kParamLimit) param = param * 10 + (ch - '0');
        }
      } else if (ch == ';') {
        if (w.param_count < kMaxParams) ++w.param_count;
      } else if (ch != '=' && ch != '?') {
        // Any character but "=" (ANSI.SYS's modes) and "?" (the private
        // modes of today's terminals, such as ESC [?25l in newer art), which
        // mark a mode number, ends the sequence.
        w.state = AnsiState::kNone;
        EndSequence(w, ch);
      }
      return;
  }
}

void WindowLayer::EndSequence(Window& w, uint8_t final_char) {
  const int first = w.params[0];
  switch (final_char) {
    case 'A':
      w.row = std::max(w.row - CountOf(first), w.top);
      break;
    case 'B':
      w.row = std::min(w.row + CountOf(first), w.bottom);
      break;
    case 'C':
      w.column = std::min(w.column + CountOf(first), w.right);
      break;
    case 'D':
      w.column = std::max(w.column - CountOf(first), w.left);
      break;
    case 'H':
    case 'f':
      w.row = CountOf(first) - 1;
      w.column = CountOf(w.params[1]) - 1;
      KeepInside(w);
      break;
    case 's':
      w.saved_row = w.row;
      w.saved_column = w.column;
      break;
    case 'u':
      w.row = w.saved_row;
      w.column = w.saved_column;
      KeepInside(w);
      break;
    case 'J':
      if (first == 2) {
        ClearWindow(w);
      } else {
        PutPlain(w, final_char);
      }
      break;
    case 'K':
      if (dry_) break;
      for (int c = w.column; c <= w.right; ++c) {
        page_.Put(w.row, c, kBlank, w.attribute);
      }
      break;
    case 'h':
      if (first == 7) w.word_wrap = true;
      break;
    case 'l':
      w.word_wrap = false;
      break;
    case 'm': {
      // ESC [m has one (empty) parameter, which counts as 0.
      const int count = std::min(w.param_count + 1, kMaxParams);
      for (int i = 0; i < count; ++i) {
        w.attribute = SelectGraphic(w.attribute, w.params[i]);
      }
      break;
    }
    default:
      PutPlain(w, final_char);
      break;
  }
}

}  // namespace morv::window
