// The PC's 80x25 colour text page held in memory: 2000 cells of a CP437
// character byte and an attribute byte, row by row, exactly the 4000 bytes
// of video memory. Everything drawn on the local screen lands here; a
// renderer mirrors it to the sysop's terminal when there is one.
#ifndef MORV_PLATFORM_VIDEO_PAGE_H_
#define MORV_PLATFORM_VIDEO_PAGE_H_

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace morv::platform {

class VideoPage {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kBytes = kRows * kColumns * 2;

  VideoPage() { Fill(' ', 0x07); }

  // Rows and columns are 0-based here.
  uint8_t Char(int row, int column) const { return bytes_[Index(row, column)]; }
  uint8_t Attr(int row, int column) const {
    return bytes_[Index(row, column) + 1];
  }
  void Put(int row, int column, uint8_t ch, uint8_t attr) {
    bytes_[Index(row, column)] = ch;
    bytes_[Index(row, column) + 1] = attr;
    ++generation_;
  }
  void Fill(uint8_t ch, uint8_t attr) {
    for (int i = 0; i < kBytes; i += 2) {
      bytes_[i] = ch;
      bytes_[i + 1] = attr;
    }
    ++generation_;
  }

  // Moves the cells of rows top+1..bottom, columns left..right, up one row
  // and fills the bottom row's cells with `ch` in `attr`. A band as wide as
  // the page is one block of memory and moves in one piece.
  void ScrollUp(int top, int bottom, int left, int right, uint8_t ch,
                uint8_t attr) {
    const size_t width = static_cast<size_t>(right - left + 1) * 2;
    if (left == 0 && right == kColumns - 1) {
      std::memmove(&bytes_[Index(top, 0)], &bytes_[Index(top + 1, 0)],
                   static_cast<size_t>(bottom - top) * width);
    } else {
      for (int r = top; r < bottom; ++r) {
        std::memmove(&bytes_[Index(r, left)], &bytes_[Index(r + 1, left)],
                     width);
      }
    }
    for (int c = left; c <= right; ++c) {
      bytes_[Index(bottom, c)] = ch;
      bytes_[Index(bottom, c) + 1] = attr;
    }
    ++generation_;
  }

  // The hardware cursor, 0-based.
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  bool cursor_visible() const { return cursor_visible_; }
  void SetCursor(int row, int column) {
    cursor_row_ = row;
    cursor_column_ = column;
    ++generation_;
  }
  void SetCursorVisible(bool visible) {
    cursor_visible_ = visible;
    ++generation_;
  }

  // The raw 4000 bytes, as a screen image file stores them.
  const std::array<uint8_t, kBytes>& bytes() const { return bytes_; }
  void SetBytes(const std::array<uint8_t, kBytes>& bytes) {
    bytes_ = bytes;
    ++generation_;
  }

  // Grows on every change, so a renderer can skip an unchanged page.
  uint64_t generation() const { return generation_; }

  // One row as text (CP437 bytes), for tests and diagnostics.
  std::string RowText(int row) const {
    std::string text;
    for (int c = 0; c < kColumns; ++c) text += static_cast<char>(Char(row, c));
    return text;
  }

 private:
  static int Index(int row, int column) {
    return (row * kColumns + column) * 2;
  }

  std::array<uint8_t, kBytes> bytes_{};
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  bool cursor_visible_ = true;
  uint64_t generation_ = 0;
};

}  // namespace morv::platform

#endif  // MORV_PLATFORM_VIDEO_PAGE_H_
