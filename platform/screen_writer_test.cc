// BASIC-style output onto the video page: colours, wrapping and scrolling.
#include "platform/screen_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace morv::platform {
namespace {

TEST(ColourAttributeTest, ForegroundBackgroundAndBlink) {
  struct Case {
    int fg, bg;
    uint8_t want;
  };
  const Case cases[] = {
      {9, 1, 0x19},  {15, 5, 0x5F},
      {12, 0, 0x0C}, {19, 5, 0xD3},  // 3 on 5 blinking: (5 + 8) * 16 + 3
      {31, 7, 0xFF},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, ColourAttribute(c.fg, c.bg)) << c.fg << " on " << c.bg;
}

TEST(ScreenWriterTest, ClsFillsWithCurrentColoursAndHomesTheCursor) {
  VideoPage page;
  ScreenWriter screen(page);
  screen.Locate(10, 10);
  screen.Color(9, 1);
  screen.Cls();
  EXPECT_EQ(0x19, page.Attr(24, 79));
  EXPECT_EQ(' ', page.Char(24, 79));
  EXPECT_EQ(0, page.cursor_row());
  EXPECT_EQ(0, page.cursor_column());
}

TEST(ScreenWriterTest, TextPastColumn80ContinuesOnTheNextRow) {
  VideoPage page;
  ScreenWriter screen(page);
  screen.Locate(3, 79);
  screen.Print("abc");
  EXPECT_EQ('a', page.Char(2, 78));
  EXPECT_EQ('b', page.Char(2, 79));
  EXPECT_EQ('c', page.Char(3, 0));
  EXPECT_EQ(4, screen.row());
  EXPECT_EQ(2, screen.column());
}

TEST(ScreenWriterTest, AFullRowAndALineEndAdvanceOneRowOnly) {
  VideoPage page;
  ScreenWriter screen(page);
  screen.Locate(5, 1);
  screen.PrintLine(std::string(80, 'x'));
  EXPECT_EQ(6, screen.row());
  EXPECT_EQ(1, screen.column());
  EXPECT_EQ(' ', page.Char(5, 0));
}

TEST(ScreenWriterTest, TwentyFourLinesFitButALineEndOnRow25Scrolls) {
  VideoPage page;
  ScreenWriter screen(page);
  screen.Color(9, 1);
  screen.Cls();
  for (int line = 1; line <= 24; ++line)
    screen.PrintLine("line " + std::to_string(line));
  EXPECT_EQ("line 1", page.RowText(0).substr(0, 6));
  EXPECT_EQ(25, screen.row());

  screen.Color(12, 0);
  screen.PrintLine("line 25");  // ends on row 25: the page moves up
  EXPECT_EQ("line 2 ", page.RowText(0).substr(0, 7));
  EXPECT_EQ("line 25", page.RowText(23).substr(0, 7));
  EXPECT_EQ(0x0C, page.Attr(23, 0));
  EXPECT_EQ(std::string(80, ' '), page.RowText(24));
  EXPECT_EQ(0x0C, page.Attr(24, 40));  // the new row takes the colours
  EXPECT_EQ(25, screen.row());
}

}  // namespace
}  // namespace morv::platform
