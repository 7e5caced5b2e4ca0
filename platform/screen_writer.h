// A screen writer over the 80x25 video page that behaves like BASIC's text
// statements: CLS, COLOR fg,bg, LOCATE row,col and PRINT with or without a
// line end. Rows and columns are counted from 1, as LOCATE counts them.
#ifndef MORV_PLATFORM_SCREEN_WRITER_H_
#define MORV_PLATFORM_SCREEN_WRITER_H_

#include <cstdint>
#include <string_view>

#include "common/colour.h"
#include "platform/video_page.h"

namespace morv::platform {

class ScreenWriter {
 public:
  static constexpr int kRows = VideoPage::kRows;
  static constexpr int kColumns = VideoPage::kColumns;

  explicit ScreenWriter(VideoPage& page);

  void Color(int fg, int bg);
  // Fills the page with blanks in the current colours; cursor to 1,1.
  void Cls();
  // Values outside the screen are brought to its nearest edge.
  void Locate(int row, int column);
  // PRINT text; — the cursor stays after the last character. Text that
  // runs past column 80 continues on the next row.
  void Print(std::string_view text);
  // PRINT text — then a line end; a line end on row 25 scrolls the page
  // up one row, the new bottom row blank in the current colours.
  void PrintLine(std::string_view text = {});

  int row() const { return row_; }
  int column() const { return column_ > kColumns ? kColumns : column_; }
  uint8_t attribute() const { return attribute_; }

 private:
  void PutChar(uint8_t ch);
  void LineEnd();
  void ScrollUp();
  void SyncCursor();

  VideoPage& page_;
  uint8_t attribute_;
  int row_ = 1;
  // May stand at kColumns + 1 after the last column is written: the wrap to
  // the next row waits for the next character, so that a full row followed
  // by a line end advances one row only.
  int column_ = 1;
};

}  // namespace morv::platform

#endif  // MORV_PLATFORM_SCREEN_WRITER_H_
