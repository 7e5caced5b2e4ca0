// The PC's 80x25 colour text page held in memory: 2000 cells of a CP437
// character byte and an attribute byte, row by row, exactly the 4000 bytes
// of video memory. Everything drawn on the local screen lands here; a
// renderer mirrors it to the sysop's terminal when there is one.
//
// A writer may keep text it has not drawn yet (see PageSettler): the page
// then asks it to draw before anything reads or changes the cells it may
// touch, or the cursor, so every reader sees what drawing at once would
// have left.
#ifndef MORV_PLATFORM_VIDEO_PAGE_H_
#define MORV_PLATFORM_VIDEO_PAGE_H_

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace morv::platform {

// A writer with drawing still to do on a page.
class PageSettler {
 public:
  // Draws everything kept so far onto the page.
  virtual void SettlePage() = 0;

 protected:
  ~PageSettler() = default;
};

class VideoPage {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kBytes = kRows * kColumns * 2;

  VideoPage() { Fill(' ', 0x07); }
  // A copy holds what the page shows; the writer stays with the original.
  VideoPage(const VideoPage& other) { *this = other; }
  VideoPage& operator=(const VideoPage& other) {
    if (this == &other) return *this;
    Settle();
    other.Settle();
    bytes_ = other.bytes_;
    cursor_row_ = other.cursor_row_;
    cursor_column_ = other.cursor_column_;
    cursor_visible_ = other.cursor_visible_;
    ++generation_;
    return *this;
  }

  // Rows and columns are 0-based here.
  uint8_t Char(int row, int column) const {
    SettleRow(row);
    return bytes_[Index(row, column)];
  }
  uint8_t Attr(int row, int column) const {
    SettleRow(row);
    return bytes_[Index(row, column) + 1];
  }
  void Put(int row, int column, uint8_t ch, uint8_t attr) {
    SettleRow(row);
    bytes_[Index(row, column)] = ch;
    bytes_[Index(row, column) + 1] = attr;
    ++generation_;
  }
  void Fill(uint8_t ch, uint8_t attr) {
    Settle();
    for (int i = 0; i < kBytes; i += 2) {
      bytes_[i] = ch;
      bytes_[i + 1] = attr;
    }
    ++generation_;
  }

  // `text` along a row from `column` in one attribute; it must fit.
  void PutText(int row, int column, std::string_view text, uint8_t attr) {
    SettleRow(row);
    uint8_t* cell = &bytes_[Index(row, column)];
    for (const char c : text) {
      *cell++ = static_cast<uint8_t>(c);
      *cell++ = attr;
    }
    ++generation_;
  }

  // Whole rows from `first_row` on, 160 bytes each: whether they hold
  // `cells`, and putting them there. Kept text elsewhere stays kept.
  bool RowsHold(int first_row, std::span<const uint8_t> cells) const {
    SettleRows(first_row, RowsIn(cells));
    return std::memcmp(&bytes_[Index(first_row, 0)], cells.data(),
                       cells.size()) == 0;
  }
  void PutRows(int first_row, std::span<const uint8_t> cells) {
    SettleRows(first_row, RowsIn(cells));
    std::memcpy(&bytes_[Index(first_row, 0)], cells.data(), cells.size());
    ++generation_;
  }

  // Moves the cells of rows top+`rows`..bottom, columns left..right, up
  // `rows` rows and fills the rows that come free at the bottom with `ch`
  // in `attr`: what scrolling up one row `rows` times leaves. A band as
  // wide as the page is one block of memory and moves in one piece.
  void ScrollUp(int top, int bottom, int left, int right, uint8_t ch,
                uint8_t attr, int rows = 1) {
    Settle();
    rows = std::clamp(rows, 0, bottom - top + 1);
    const size_t width = static_cast<size_t>(right - left + 1) * 2;
    if (rows > bottom - top) {
      // Every row comes free.
    } else if (left == 0 && right == kColumns - 1) {
      std::memmove(&bytes_[Index(top, 0)], &bytes_[Index(top + rows, 0)],
                   static_cast<size_t>(bottom - top + 1 - rows) * width);
    } else {
      for (int r = top; r + rows <= bottom; ++r) {
        std::memmove(&bytes_[Index(r, left)], &bytes_[Index(r + rows, left)],
                     width);
      }
    }
    if (rows > 0) {
      std::array<uint8_t, kColumns * 2> blank;
      for (size_t i = 0; i < width; i += 2) {
        blank[i] = ch;
        blank[i + 1] = attr;
      }
      for (int r = bottom - rows + 1; r <= bottom; ++r)
        std::memcpy(&bytes_[Index(r, left)], blank.data(), width);
    }
    ++generation_;
  }

  // The hardware cursor, 0-based.
  int cursor_row() const {
    Settle();
    return cursor_row_;
  }
  int cursor_column() const {
    Settle();
    return cursor_column_;
  }
  bool cursor_visible() const { return cursor_visible_; }
  void SetCursor(int row, int column) {
    Settle();
    cursor_row_ = row;
    cursor_column_ = column;
    ++generation_;
  }
  void SetCursorVisible(bool visible) {
    cursor_visible_ = visible;
    ++generation_;
  }

  // The raw 4000 bytes, as a screen image file stores them.
  const std::array<uint8_t, kBytes>& bytes() const {
    Settle();
    return bytes_;
  }
  void SetBytes(const std::array<uint8_t, kBytes>& bytes) {
    Settle();
    bytes_ = bytes;
    ++generation_;
  }

  // Grows on every change, so a renderer can skip an unchanged page.
  uint64_t generation() const {
    Settle();
    return generation_;
  }

  // One row as text (CP437 bytes), for tests and diagnostics.
  std::string RowText(int row) const {
    SettleRow(row);
    const char* cells = reinterpret_cast<const char*>(&bytes_[Index(row, 0)]);
    std::string text(kColumns, ' ');
    for (int c = 0; c < kColumns; ++c) text[c] = cells[c * 2];
    return text;
  }

  // `settler` keeps text for rows top..bottom (0-based) until SettlePage;
  // it calls Keep whenever it starts keeping some, and must outlive the
  // page or be replaced by null first.
  void SetSettler(PageSettler* settler) {
    Settle();
    settler_ = settler;
  }
  void Keep(int top, int bottom) {
    pending_ = settler_ != nullptr;
    pending_top_ = top;
    pending_bottom_ = bottom;
  }
  // Has the settler draw what it kept, if anything.
  void Settle() const {
    if (!pending_) return;
    pending_ = false;
    settler_->SettlePage();
  }

 private:
  static int Index(int row, int column) {
    return (row * kColumns + column) * 2;
  }
  static int RowsIn(std::span<const uint8_t> cells) {
    return static_cast<int>((cells.size() + kColumns * 2 - 1) / (kColumns * 2));
  }
  void SettleRow(int row) const {
    if (pending_ && row >= pending_top_ && row <= pending_bottom_) Settle();
  }
  void SettleRows(int first, int count) const {
    if (pending_ && first <= pending_bottom_ && first + count > pending_top_)
      Settle();
  }

  std::array<uint8_t, kBytes> bytes_{};
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  bool cursor_visible_ = true;
  uint64_t generation_ = 0;
  PageSettler* settler_ = nullptr;
  mutable bool pending_ = false;
  int pending_top_ = 0, pending_bottom_ = -1;
};

}  // namespace morv::platform

#endif  // MORV_PLATFORM_VIDEO_PAGE_H_
