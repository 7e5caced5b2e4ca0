// The console's text window: cursor, colour, text, padding and erasing on
// the video page.
#include "door/local_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text.h"

namespace morv::door {
namespace {

struct Screen {
  platform::VideoPage page;
  int bells = 0;
  LocalScreen screen{page, [this] { ++bells; }};

  std::string Row(int row) const { return TrimRight(page.RowText(row - 1)); }
};

TEST(LocalScreen, PrintsInTheColourSetAndEndsLines) {
  Screen s;
  s.screen.Colour(14, 1);
  s.screen.Print("Gold", true);
  s.screen.Colour(12, 0);
  s.screen.Print("red\a");
  EXPECT_EQ("Gold", s.Row(1));
  EXPECT_EQ(0x1E, s.page.Attr(0, 0));
  EXPECT_EQ("red", s.Row(2));
  EXPECT_EQ(0x0C, s.page.Attr(1, 2));
  EXPECT_EQ(1, s.bells);
  EXPECT_EQ(2, s.screen.Row());
  EXPECT_EQ(4, s.screen.Column());
}

TEST(LocalScreen, LocateMovesThePageCursorToo) {
  Screen s;
  s.screen.Locate(5, 10);
  s.screen.Print("x");
  EXPECT_EQ("         x", s.Row(5));
  s.screen.Locate(23, 80);
  EXPECT_EQ(23, s.screen.Row());
  EXPECT_EQ(80, s.screen.Column());
  EXPECT_EQ(22, s.page.cursor_row());
  EXPECT_EQ(79, s.page.cursor_column());
}

TEST(LocalScreen, PadsOnlyRightwardAndErasesBack) {
  Screen s;
  s.screen.Print("abc");
  s.screen.Colour(0, 7);
  s.screen.PadToColumn(8);
  EXPECT_EQ(8, s.screen.Column());
  EXPECT_EQ(0x70, s.page.Attr(0, 6));
  s.screen.PadToColumn(2);
  EXPECT_EQ(8, s.screen.Column()) << "a column to the left pads nothing";
  s.screen.Locate(1, 4);
  s.screen.EraseChar();
  EXPECT_EQ("ab", s.Row(1));
  EXPECT_EQ(3, s.screen.Column());
}

TEST(LocalScreen, TextWindowScrollsAboveTheStatusRows) {
  Screen s;
  s.page.Put(23, 0, 'S', 0x70);
  for (int i = 1; i <= 24; ++i)
    s.screen.Print("line " + std::to_string(i), true);
  // The last line end leaves row 23 empty.
  EXPECT_EQ("line 3", s.Row(1));
  EXPECT_EQ("line 24", s.Row(22));
  EXPECT_EQ("", s.Row(23));
  EXPECT_EQ("S", s.Row(24)) << "row 24 belongs to the status line";
  s.screen.Clear();
  EXPECT_EQ("", s.Row(1));
  EXPECT_EQ("S", s.Row(24));
}

}  // namespace
}  // namespace morv::door
