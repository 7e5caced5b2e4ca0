// Tests of the window layer: bytes go into a window, the video page comes
// out as text (one line per row, trailing blanks and rows cut).
#include "door/window/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace morv::window {
namespace {

using platform::VideoPage;

// The top-left rows x columns of the page.
std::string Dump(const VideoPage& page, int rows = VideoPage::kRows,
                 int columns = VideoPage::kColumns) {
  std::vector<std::string> lines;
  for (int r = 0; r < rows; ++r) {
    // RowText gives the row from its first cell, so cutting it at `columns` leaves the top-left
    // corner of the page. Narrow windows are compared this way without the rest of the row getting
    // into the expected text.
    std::string line = page.RowText(r).substr(0, columns);
    // On an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // line is erased. "ab  " gives position 1, and the erase starts at 2.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The newline goes between rows, not after the last one. Blank rows above some text stay as
    // empty lines, so text on row 3 alone dumps as "\n\ntext", while a blank page dumps as an
    // empty string.
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

// The door's layout: window 1 rows 1-23, window 2 rows 24-25.
struct Console {
  // The members already exist when this body runs, so the windows can be defined here. The two
  // rectangles share no row, which lets tests see whether work in one window disturbs the other.
  Console() {
    EXPECT_EQ(kOk, layer.Define(1, 0, 1, 1, 23, 80));
    EXPECT_EQ(kOk, layer.Define(2, 0, 24, 1, 25, 80));
  }
  // `page` has to be declared before `layer`: the layer holds a reference to it, and members are
  // destroyed in reverse order, so the layer's destructor can still draw kept text on a live page.
  VideoPage page;
  WindowLayer layer{page};
};

// As a prefix to expected text this stands for that many blank rows above it: Rows(22) + "X" means
// X on row 23, the bottom row of window 1.
std::string Rows(int count) { return std::string(count, '\n'); }
std::string Blanks(int count) { return std::string(count, ' '); }

TEST(WindowTest, PlainWriter) {
  struct Case {
    const char* name;
    std::string input;
    std::string want;
    int row, column;  // the cursor afterwards, 1-based
  };
  // A tab moves the cursor by a fixed nine columns from where it stands, one more than the
  // window's tab_width of 8. After "a" the cursor is in column 2, so "b" lands in column 11 and
  // leaves it in 12. From column 76 the move would reach 85, beyond the edge at 80, so "Y" starts
  // the next row instead. The escape case writes five visible cells, ESC included, because no ANSI
  // writer has been set.
  const Case cases[] = {
      {"text", "abc", "abc", 1, 4},
      {"cr", "abc\rX", "Xbc", 1, 2},
      {"lf keeps the column", "ab\ncd", "ab\n  cd", 2, 5},
      {"cr lf", "ab\r\ncd", "ab\ncd", 2, 3},
      {"bs", "abc\b\bX", "aXc", 1, 3},
      {"bs stops at the left edge", "\b\bX", "X", 1, 2},
      {"tab moves nine columns", "\tX", Blanks(9) + "X", 1, 11},
      {"tab ignores tab stops", "a\tb", "a" + Blanks(9) + "b", 1, 12},
      {"tab past the right edge", std::string(75, 'x') + "\tY",
       std::string(75, 'x') + "\nY", 2, 2},
      {"ff clears", "abc\r\ndef\fX", "X", 1, 2},
      {"bel writes nothing", "a\aB", "aB", 1, 3},
      {"right edge wraps", std::string(80, 'a') + "b",
       std::string(80, 'a') + "\nb", 2, 2},
      {"escape is a plain character", "\x1b[2JX", "\x1b[2JX", 1, 6},
  };
  for (const Case& c : cases) {
    // A fresh console for each case, so that neither text nor cursor position carries over from
    // the one before.
    Console console;
    EXPECT_EQ(kOk, console.layer.Write(1, c.input)) << c.name;
    EXPECT_EQ(c.want, Dump(console.page)) << c.name;
    int row = 0, column = 0;
    EXPECT_EQ(kOk, console.layer.CursorQuery(1, row, column)) << c.name;
    EXPECT_EQ(c.row, row) << c.name;
    EXPECT_EQ(c.column, column) << c.name;
  }
}

TEST(WindowTest, CrLfOnTheBottomRowScrollsOnlyWindowOne) {
  Console console;
  console.layer.Write(2, "status one\r\nstatus two");
  console.layer.Write(1, "top");
  // Row 22 is the last but one of window 1. "above" goes there, "bottom" on row 23, and the second
  // CR LF scrolls once, so "above" ends on row 21 with 20 blank rows over it. "top" is pushed off
  // row 1, and the status rows do not move.
  console.layer.Locate(1, 22, 1);
  console.layer.Write(1, "above\r\nbottom\r\nnew");
  EXPECT_EQ(Rows(20) + "above\nbottom\nnew\nstatus one\nstatus two",
            Dump(console.page));
}

TEST(WindowTest, ScrollMovesOnlyTheWindowRectangle) {
  VideoPage page;
  // Dots instead of blanks make both kinds of change visible: a cell outside the window that was
  // touched, and a cell inside it that a scroll blanked.
  page.Fill('.', 0x07);
  WindowLayer layer(page);
  // Define leaves the cells as they are. The window is three columns wide and "cd" fills two, so
  // the dot beside it is still there after the scroll, whereas the cell beside "ef" is a blank
  // from the new bottom row.
  layer.Define(1, 0, 2, 2, 3, 4);
  layer.SetAttribute(1, 0x1E);
  layer.Write(1, "ab\r\ncd\r\nef");
  EXPECT_EQ(
      "......\n"
      ".cd...\n"
      ".ef ..\n"
      "......",
      Dump(page, 4, 6));
  // The blanked bottom row is in the window's attribute.
  EXPECT_EQ(0x1E, page.Attr(2, 3));
  // Page coordinates are 0-based while Define takes 1-based edges: column index 3 is the window's
  // right edge, column 4, and index 4 is the first cell outside it.
  EXPECT_EQ(0x07, page.Attr(2, 4));
}

// A full-width window scrolls as one block: every cell keeps its colour as
// it moves up, the row above the window and the rows below stay, and the
// new bottom row is blank in the window's attribute.
TEST(WindowTest, FullWidthScrollCarriesColoursAndKeepsTheOtherRows) {
  VideoPage page;
  page.Fill('.', 0x07);
  WindowLayer layer(page);
  layer.Define(1, 0, 2, 1, 4, 80);
  const uint8_t colours[] = {0x1A, 0x2B, 0x3C};
  // Each pass fills exactly one 80-cell row in its own colour. A lower-case first letter marks
  // where the row begins, so a block moved by a wrong number of cells would show in the text as
  // well as in the colours.
  for (int i = 0; i < 3; ++i) {
    layer.SetAttribute(1, colours[i]);
    layer.Write(1, std::string(1, static_cast<char>('a' + i)) +
                       std::string(79, static_cast<char>('A' + i)));
  }
  // The third row's last cell wrapped the cursor onto a new line: the
  // window has scrolled once.
  EXPECT_EQ(std::string(80, '.') + "\nb" + std::string(79, 'B') + "\nc" +
                std::string(79, 'C') + "\n\n" + std::string(80, '.'),
            Dump(page, 5));
  EXPECT_EQ(0x2B, page.Attr(1, 0));
  EXPECT_EQ(0x2B, page.Attr(1, 79));
  EXPECT_EQ(0x3C, page.Attr(2, 40));
  // The new bottom row is 0x3C because that was the window's attribute when the last cell was
  // written and the scroll happened.
  EXPECT_EQ(0x3C, page.Attr(3, 0));
  EXPECT_EQ(' ', page.Char(3, 79));
  EXPECT_EQ(0x07, page.Attr(0, 0));
  EXPECT_EQ(0x07, page.Attr(4, 0));
}

// A one-row window has nothing to move up: a new line only blanks it.
TEST(WindowTest, OneRowWindowScrollBlanksTheRow) {
  VideoPage page;
  page.Fill('.', 0x07);
  WindowLayer layer(page);
  // Top and bottom are the same row, so the CR LF after "first" scrolls at once. The dots beyond
  // "X" must be gone too: the blanking covers the full width, not just the five cells written.
  layer.Define(1, 0, 2, 1, 2, 80);
  layer.SetAttribute(1, 0x4F);
  layer.Write(1, "first\r\nX");
  EXPECT_EQ(std::string(80, '.') + "\nX\n" + std::string(80, '.'),
            Dump(page, 3));
  EXPECT_EQ(0x4F, page.Attr(1, 1));
}

TEST(WindowTest, ClearFillsTheWindowInItsAttribute) {
  Console console;
  console.layer.Write(1, "game");
  console.layer.Write(2, "status");
  console.layer.SetAttribute(1, 0x1F);
  EXPECT_EQ(kOk, console.layer.Clear(1));
  // "status" follows 23 blank rows, so clearing window 1 left row 24 alone. The attribute checks
  // below look at the first and last cells of window 1 and at a cell in the row just beneath it.
  EXPECT_EQ(Rows(23) + "status", Dump(console.page));
  EXPECT_EQ(0x1F, console.page.Attr(0, 0));
  EXPECT_EQ(0x1F, console.page.Attr(22, 79));
  EXPECT_EQ(0x07, console.page.Attr(23, 10));
  int row = 0, column = 0;
  console.layer.CursorQuery(1, row, column);
  EXPECT_EQ(1, row);
  EXPECT_EQ(1, column);
}

TEST(WindowTest, WrittenCharactersTakeTheWindowAttribute) {
  Console console;
  console.layer.SetAttribute(1, 0x4E);
  console.layer.Write(1, "a");
  EXPECT_EQ(0x4E, console.page.Attr(0, 0));
  // The neighbouring cell keeps 0x07: setting an attribute affects what is written later and does
  // not recolour the window.
  EXPECT_EQ(0x07, console.page.Attr(0, 1));
}

TEST(WindowTest, BelRingsTheBell) {
  Console console;
  int rings = 0;
  console.layer.SetBellHandler([&rings] { ++rings; });
  console.layer.SetAnsiWriter(1);
  // The second BEL comes in the middle of a sequence. It has to ring without ending the sequence,
  // otherwise "2J" would be left on the page as text.
  console.layer.Write(1, "\a\x1b[\a2J");
  EXPECT_EQ(2, rings);
  EXPECT_EQ("", Dump(console.page));
}

TEST(WindowTest, WindowTwoIsAtTheBottom) {
  Console console;
  int row = 0, column = 0;
  console.layer.CursorQuery(2, row, column);
  EXPECT_EQ(24, row);
  EXPECT_EQ(1, column);
  // Locate takes screen positions, not positions relative to the window, and pulls them to the
  // nearest edge: row 1 becomes 24, the window's top, and column 90 becomes 80.
  console.layer.Locate(2, 1, 90);
  console.layer.CursorQuery(2, row, column);
  EXPECT_EQ(24, row);
  EXPECT_EQ(80, column);
}

TEST(WindowTest, HardwareCursorFollowsTheWindowWritten) {
  Console console;
  console.layer.Write(1, "ab\r\nc");
  // The page counts its hardware cursor from 0, unlike CursorQuery: after "ab", CR LF and "c" the
  // cursor is on the second row and column, which reads as 1 and 1.
  EXPECT_EQ(1, console.page.cursor_row());
  EXPECT_EQ(1, console.page.cursor_column());
  console.layer.Write(2, "status");
  EXPECT_EQ(23, console.page.cursor_row());
  EXPECT_EQ(6, console.page.cursor_column());
  // Window 1's own cursor was already at this position. What the call must change is the hardware
  // cursor, which the write to window 2 had taken to row 24.
  console.layer.Locate(1, 2, 2);
  EXPECT_EQ(1, console.page.cursor_row());
  EXPECT_EQ(1, console.page.cursor_column());
}

TEST(WindowTest, AnsiInterpreter) {
  struct Case {
    const char* name;
    std::string input;
    std::string want;
  };
  // CR and LF act at once inside a sequence and leave its parameter intact. In "abc\x1b[1\r0CX"
  // the CR takes the cursor to column 1, the digits still join to 10, and X lands in column 11.
  // With "\x1b[\n3D" the cursor drops to row 2, column 3, then goes left until the edge stops it.
  // The case with twelve parameters still moves to 1;1, taken from the first two.
  const Case cases[] = {
      {"2J clears", "abc\r\ndef\x1b[2JX", "X"},
      {"J with 0 shows J", "a\x1b[0J", "aJ"},
      {"J without parameter shows J", "\x1b[J", "J"},
      {"Z is shown as text", "\x1b[5Z", "Z"},
      {"other final shown as text", "\x1b[12;3q", "q"},
      {"ESC Q shows Q", "a\x1bQ", "aQ"},
      {"cup", "\x1b[2;3HX", "\n  X"},
      {"f is cup", "\x1b[3;1fX", "\n\nX"},
      {"H without parameters goes home", "abc\x1b[HX", "Xbc"},
      {"row 30 lands on the bottom row", "\x1b[30;5HX", Rows(22) + "    X"},
      {"column 99 lands on the right edge", "\x1b[1;99HX", Blanks(79) + "X"},
      {"up", "\x1b[5;5H\x1b[2AX", "\n\n    X"},
      {"up stops at the top", "\x1b[2;1H\x1b[9AX", "X"},
      {"down", "\x1b[2BX", "\n\nX"},
      {"down by 0 is by 1", "\x1b[0BX", "\nX"},
      {"down stops at the bottom", "\x1b[40BX", Rows(22) + "X"},
      {"right", "\x1b[3CX", "   X"},
      {"right stops at the right edge", "\x1b[99CX", Blanks(79) + "X"},
      {"left", "abc\x1b[2DX", "aXc"},
      {"left without parameter", "abc\x1b[DX", "abX"},
      {"left stops at the left edge", "ab\x1b[9DX", "Xb"},
      {"save and restore", "ab\x1b[s\x1b[3;1Hcd\x1b[uX", "abX\n\ncd"},
      {"K erases to the right edge", "abcdef\x1b[3D\x1b[KX", "abcX"},
      {"equals is ignored", "abc\x1b[=2JX", "X"},
      {"question mark is ignored", "abc\x1b[?25l\x1b[?7hX", "abcX"},
      {"CR inside a sequence", "abc\x1b[1\r0CX", "abc" + Blanks(7) + "X"},
      {"LF inside a sequence", "ab\x1b[\n3DX", "ab\nX"},
      {"m writes nothing", "a\x1b[1;31mb", "ab"},
      {"ESC ESC shows the second", "\x1b\x1b", "\x1b"},
      {"parameters past ten are dropped", "\x1b[1;1;1;1;1;1;1;1;1;2;5;5HX",
       "X"},
  };
  for (const Case& c : cases) {
    Console console;
    EXPECT_EQ(kOk, console.layer.SetAnsiWriter(1)) << c.name;
    EXPECT_EQ(kOk, console.layer.Write(1, c.input)) << c.name;
    EXPECT_EQ(c.want, Dump(console.page)) << c.name;
  }
}

TEST(WindowTest, AnsiSequenceMaySpanWrites) {
  Console console;
  console.layer.SetAnsiWriter(1);
  // The sequence is cut once after ESC and once after its digit. Both the interpreter state and
  // the parameters read so far belong to the window, so they last from one Write to the next.
  console.layer.Write(1, "abc\x1b");
  console.layer.Write(1, "[2");
  console.layer.Write(1, "JX");
  EXPECT_EQ("X", Dump(console.page));
}

TEST(WindowTest, AnsiCupIsKeptInsideWindowTwo) {
  Console console;
  console.layer.SetAnsiWriter(2);
  // Cursor positions in a sequence are screen positions as well: 1;1 is moved down to row 24, the
  // window's top, while 25;5 lies inside and is used unchanged.
  console.layer.Write(2, "\x1b[1;1HX\x1b[25;5HY");
  EXPECT_EQ(Rows(23) + "X\n    Y", Dump(console.page));
}

TEST(WindowTest, SelectGraphicRendition) {
  struct Case {
    const char* name;
    uint8_t start;
    std::string input;
    uint8_t want;
  };
  // The attribute byte holds the foreground in bits 0-2, bright in bit 3, the background in bits
  // 4-6 and blink in bit 7. ANSI and the PC number the colours with red and blue swapped, so 31
  // gives 4 and 44 gives background 1. Codes apply from left to right: 0;1;34 takes 0x4E to 0x07,
  // then 0x0F, then 0x09. Code 7 swaps the two colour fields but not bright, turning 0x1C into
  // 0x49.
  const Case cases[] = {
      {"bright red on the current background", 0x17, "\x1b[1;31m", 0x1C},
      {"0 resets to 7", 0x4E, "\x1b[0m", 0x07},
      {"m alone counts as 0", 0x4E, "\x1b[m", 0x07},
      {"2 bright off", 0x1F, "\x1b[2m", 0x17},
      {"4 foreground blue", 0x0F, "\x1b[4m", 0x09},
      {"5 blink on", 0x07, "\x1b[5m", 0x87},
      {"7 exchanges the colours", 0x17, "\x1b[7m", 0x71},
      {"7 keeps bright in place", 0x1C, "\x1b[7m", 0x49},
      {"8 gives attribute 0", 0x1F, "\x1b[8m", 0x00},
      {"green on blue", 0x07, "\x1b[32;44m", 0x12},
      {"brown", 0x07, "\x1b[33m", 0x06},
      {"cyan on red", 0x07, "\x1b[36;41m", 0x43},
      {"bright white on black", 0x17, "\x1b[1;37;40m", 0x0F},
      {"background keeps blink", 0x87, "\x1b[47m", 0xF7},
      {"reset then colour", 0x4E, "\x1b[0;1;34m", 0x09},
      {"other values are ignored", 0x1E, "\x1b[3;38;48;99m", 0x1E},
  };
  for (const Case& c : cases) {
    Console console;
    console.layer.SetAnsiWriter(1);
    console.layer.SetAttribute(1, c.start);
    // The X checks that the new attribute reaches the page and not just the window's record. It
    // must land in the top-left cell, since a colour sequence neither prints nor moves the cursor.
    console.layer.Write(1, c.input + "X");
    uint8_t attribute = 0;
    EXPECT_EQ(kOk, console.layer.Attribute(1, attribute)) << c.name;
    EXPECT_EQ(c.want, attribute) << c.name;
    EXPECT_EQ(c.want, console.page.Attr(0, 0)) << c.name;
  }
}

TEST(WindowTest, WordWrap) {
  struct Case {
    const char* name;
    std::string input;
    std::string want;
  };
  // Window rows 1-3, columns 1-10; "|" marks column 11, outside the window.
  const Case cases[] = {
      {"off cuts the word", "hello worldwide",
       "hello worl|\ndwide     |\n          |"},
      {"on moves the word", "\x1b[7hhello worldwide",
       "hello     |\nworldwide |\n          |"},
      {"on then off", "\x1b[7h\x1b[lhello worldwide",
       "hello worl|\ndwide     |\n          |"},
      {"h with another parameter", "\x1b[4hhello worldwide",
       "hello worl|\ndwide     |\n          |"},
      {"blank at the right edge", "\x1b[7hhello wor d",
       "hello wor |\nd         |\n          |"},
      {"no blank on the row", "\x1b[7habcdefghijkl",
       "abcdefghij|\nkl        |\n          |"},
      {"on the bottom row", "\x1b[7haaaa\r\nbbbb\r\nhello worldwide",
       "bbbb      |\nhello     |\nworldwide |"},
  };
  for (const Case& c : cases) {
    VideoPage page;
    // Index 10 is column 11, just right of the window. The bars show whether moving a word or
    // scrolling reaches past the edge.
    for (int r = 0; r < 3; ++r) page.Put(r, 10, '|', 0x07);
    WindowLayer layer(page);
    layer.Define(1, 0, 1, 1, 3, 10);
    layer.SetAnsiWriter(1);
    layer.Write(1, c.input);
    EXPECT_EQ(c.want, Dump(page, 4, 11)) << c.name;
  }
}

TEST(WindowTest, WordWrapKeepsTheAttributesOfTheWord) {
  VideoPage page;
  WindowLayer layer(page);
  layer.Define(1, 0, 1, 1, 3, 10);
  layer.SetAnsiWriter(1);
  // The "l" fills column 10 and sets off the wrap, so cells of both colours are moved: "wor" stays
  // 0x04 and "l" stays 0x02. The vacated cells take 0x02, the attribute in force at that moment,
  // not the colour of the letters that were there.
  layer.Write(1, "\x1b[7hhello \x1b[31mwor\x1b[32mld");
  EXPECT_EQ("hello\nworld", Dump(page, 3, 10));
  EXPECT_EQ(0x04, page.Attr(1, 0));
  EXPECT_EQ(0x02, page.Attr(1, 3));
  // The cells the word left are blanked in the window's attribute.
  EXPECT_EQ(0x02, page.Attr(0, 6));
}

TEST(WindowTest, ErrorCodes) {
  struct Case {
    const char* name;
    std::function<int(WindowLayer&)> call;
    int want;
  };
  // The query cases capture these by reference because the calls need somewhere to put their
  // results. The tests look at the return code alone.
  int row = 0, column = 0;
  uint8_t attribute = 0;
  const Case cases[] = {
      {"define window 0",
       [](WindowLayer& l) { return l.Define(0, 0, 1, 1, 23, 80); }, kBadNumber},
      {"define window 3",
       [](WindowLayer& l) { return l.Define(3, 0, 1, 1, 23, 80); }, kBadNumber},
      {"define page 4",
       [](WindowLayer& l) { return l.Define(1, 4, 1, 1, 23, 80); }, kBadPage},
      {"define page 3",
       [](WindowLayer& l) { return l.Define(1, 3, 1, 1, 23, 80); }, kOk},
      {"write window 0", [](WindowLayer& l) { return l.Write(0, "x"); },
       kBadNumber},
      {"write window 3", [](WindowLayer& l) { return l.Write(3, "x"); },
       kBadNumber},
      {"write undefined", [](WindowLayer& l) { return l.Write(1, "x"); },
       kNoWindow},
      {"ansi undefined", [](WindowLayer& l) { return l.SetAnsiWriter(2); },
       kNoWindow},
      {"locate undefined", [](WindowLayer& l) { return l.Locate(1, 1, 1); },
       kNoWindow},
      {"locate window 3", [](WindowLayer& l) { return l.Locate(3, 1, 1); },
       kBadNumber},
      {"query undefined",
       [&](WindowLayer& l) { return l.CursorQuery(1, row, column); },
       kNoWindow},
      {"set attribute undefined",
       [](WindowLayer& l) { return l.SetAttribute(1, 7); }, kNoWindow},
      {"attribute undefined",
       [&](WindowLayer& l) { return l.Attribute(1, attribute); }, kNoWindow},
      {"clear undefined", [](WindowLayer& l) { return l.Clear(2); }, kNoWindow},
  };
  for (const Case& c : cases) {
    VideoPage page;
    WindowLayer layer(page);
    EXPECT_EQ(c.want, c.call(layer)) << c.name;
    // No call here may put text on the page, and that includes the one Define that succeeds.
    EXPECT_EQ("", Dump(page)) << c.name;
  }
}

TEST(WindowTest, DefineWithABadPageLeavesTheWindowUndefined) {
  VideoPage page;
  WindowLayer layer(page);
  EXPECT_EQ(kBadPage, layer.Define(1, 4, 1, 1, 23, 80));
  // The write reports kNoWindow, so the rejected Define did not mark the window as defined.
  EXPECT_EQ(kNoWindow, layer.Write(1, "x"));
}

}  // namespace
}  // namespace morv::window
