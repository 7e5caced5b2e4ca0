// BASIC-style text output onto the video page.
#include "platform/screen_writer.h"

namespace morv::platform {

ScreenWriter::ScreenWriter(VideoPage& page)
    : page_(page), attribute_(ColourAttribute(7, 0)) {}

void ScreenWriter::Color(int fg, int bg) {
  attribute_ = ColourAttribute(fg, bg);
}

void ScreenWriter::Cls() {
  page_.Fill(' ', attribute_);
  row_ = 1;
  column_ = 1;
  SyncCursor();
}

void ScreenWriter::Locate(int row, int column) {
  row_ = row < 1 ? 1 : row > kRows ? kRows : row;
  column_ = column < 1 ? 1 : column > kColumns ? kColumns : column;
  SyncCursor();
}

void ScreenWriter::Print(std::string_view text) {
  for (char c : text) PutChar(static_cast<uint8_t>(c));
  SyncCursor();
}

void ScreenWriter::PrintLine(std::string_view text) {
  for (char c : text) PutChar(static_cast<uint8_t>(c));
  LineEnd();
  SyncCursor();
}

void ScreenWriter::PutChar(uint8_t ch) {
  if (column_ > kColumns) LineEnd();
  page_.Put(row_ - 1, column_ - 1, ch, attribute_);
  ++column_;
}

void ScreenWriter::LineEnd() {
  column_ = 1;
  if (row_ == kRows) {
    ScrollUp();
  } else {
    ++row_;
  }
}

void ScreenWriter::ScrollUp() {
  for (int r = 1; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      page_.Put(r - 1, c, page_.Char(r, c), page_.Attr(r, c));
  for (int c = 0; c < kColumns; ++c) page_.Put(kRows - 1, c, ' ', attribute_);
}

void ScreenWriter::SyncCursor() { page_.SetCursor(row_ - 1, column() - 1); }

}  // namespace morv::platform
