// The console primitives, the two screen operations that act on both
// sides, and the sysop's status line.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/test_door.h"

namespace morv::door {
namespace {

TEST(AnsiColourSequence, BuildsIntensityForegroundBackground) {
  struct {
    int foreground, background;
    std::string want;
  } cases[] = {
      {14, 0, "\x1b[1;33;40m"}, {7, 1, "\x1b[0;37;44m"},
      {12, 0, "\x1b[1;31;40m"}, {0, 7, "\x1b[0;30;47m"},
      {23, 0, "\x1b[1;15;40m"},  // a blinking colour passes through
      {2, 9, "\x1b[0;32;19m"},   // a bright background is not translated
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.want, Door::AnsiColourSequence(c.foreground, c.background))
        << c.foreground << " on " << c.background;
}

TEST(MoveCursor, ClampsTheConsoleAndTheCallersVariables) {
  TestDoor t;
  t.MakeRemote(1);
  int row = 24, column = 90;
  t.door.MoveCursor(row, column);
  EXPECT_EQ("\x1b[24;90f", t.line.sent);
  EXPECT_EQ(23, row);
  EXPECT_EQ(80, column);
  EXPECT_EQ(23, t.door.CursorRow());
  EXPECT_EQ(80, t.door.CursorColumn());
}

TEST(MoveCursor, DoesNothingWithoutAnsi) {
  TestDoor t;
  t.MakeRemote(0);
  int row = 5, column = 5;
  t.door.MoveCursor(row, column);
  EXPECT_EQ("", t.line.sent);
  EXPECT_EQ(1, t.door.CursorRow());
  EXPECT_EQ(1, t.door.CursorColumn());
}

TEST(ClearScreen, SendsOneFormFeedAndClearsTheConsole) {
  TestDoor t;
  t.door.PrintText("junk", 0, 1, 7);
  t.door.state.LineCount = 9;
  t.MakeRemote(1);
  t.line.sent.clear();
  t.door.ClearScreen();
  EXPECT_EQ("\f", t.line.sent);
  EXPECT_EQ("", t.Row(1));
  EXPECT_EQ(0, t.door.state.LineCount);
}

TEST(EraseInputLine, BackspacesToTheFirstColumnOnBothSides) {
  TestDoor t;
  t.MakeRemote(0);
  t.door.SendText("abc");
  t.line.sent.clear();
  t.door.EraseInputLine();
  EXPECT_EQ("\b \b\b \b\b \b", t.line.sent);
  EXPECT_EQ("", t.Row(1));
}

TEST(StatusLine, LaysOutBothRows) {
  TestDoor t;
  t.door.DrawStatusLine();
  // Row 24: node, speed and name, flags, graphics, minutes left.
  EXPECT_EQ(
      "1  (Local) JOHN DOE                    (BA)  (NGR)           "
      "Timeleft :  500",
      t.Row(24));
  EXPECT_EQ(0x4E, t.Attr(24, 1));   // node: yellow on red
  EXPECT_EQ(0x70, t.Attr(24, 3));   // black on light grey
  EXPECT_EQ(0x70, t.Attr(24, 80));  // the bar reaches the last column
  // Row 25: library, program name centred in its field, start time, clock.
  std::string row25 = t.Row(25);
  EXPECT_EQ(" Portway 4.0B", row25.substr(0, 13));
  EXPECT_EQ(31u, row25.find("Morvane 6.0"));  // 18 blanks: (48 - 11) / 2
  EXPECT_EQ("12:00 12:00", row25.substr(67));
  EXPECT_EQ(0x71, t.Attr(25, 2));  // blue on light grey
  EXPECT_EQ(0x70, t.Attr(25, 32));
  EXPECT_EQ(0x70, t.Attr(25, 80));
}

TEST(StatusLine, FlagsOfTheSysop) {
  TestDoor t;
  t.door.state.DosExitFlag = -1;
  t.door.state.SysopNextFlag = -1;
  t.door.state.PrinterFlag = -1;
  t.door.DrawStatusLine();
  EXPECT_EQ("(PBA)", t.Row(24).substr(39, 5));
  std::string row25 = t.Row(25);
  EXPECT_EQ("12:00XN12:00", row25.substr(67));
  EXPECT_EQ(0x87, t.Attr(25, 73));  // blinking white on black
  EXPECT_EQ(0x87, t.Attr(25, 74));
}

TEST(StatusLine, LongNamePushesTheFlagsRightButNeverWraps) {
  TestDoor t;
  t.door.state.UserName = std::string(40, 'N');
  t.door.state.AnsiEnabled = 1;
  t.door.DrawStatusLine();
  std::string row24 = t.Row(24);
  EXPECT_EQ("(BA)", row24.substr(51, 4));
  EXPECT_EQ("(GR)", row24.substr(55, 4));
  EXPECT_EQ(" Portway 4.0B", t.Row(25).substr(0, 13));
}

// Texts redraw the status line only when what it shows has changed (or its
// rows were written over); the rows are the same either way.
TEST(StatusLine, RedrawnOnlyWhenItChanges) {
  TestDoor t;
  platform::VideoPage& page = t.console.Page();
  t.door.DrawStatusLine();
  const std::string row24 = t.Row(24);
  auto page_writes = [&](auto action) {
    uint64_t before = page.generation();
    action();
    return page.generation() - before;
  };
  // The same values: the cursor is put back, nothing is written.
  EXPECT_LE(page_writes([&] { t.door.DrawStatusLine(); }), 3u);
  EXPECT_EQ(row24, t.Row(24));
  EXPECT_TRUE(page.cursor_visible());

  struct {
    const char* name;
    std::function<void()> change;
    std::string want_in_24, want_in_25;
  } cases[] = {
      {"minutes left", [&] { t.door.state.MinutesLeft = 42; }, "Timeleft :  42",
       ""},
      {"the clock's minute", [&] { t.clock.Advance(60000); }, "", "12:01"},
      {"a sysop flag", [&] { t.door.state.DosExitFlag = -1; }, "", "X12:01"},
      {"rows written over", [&] { page.Put(24, 2, 'Z', 7); }, "",
       "Portway 4.0B"},
  };
  for (const auto& c : cases) {
    c.change();
    EXPECT_GT(page_writes([&] { t.door.DrawStatusLine(); }), 40u) << c.name;
    EXPECT_NE(std::string::npos, t.Row(24).find(c.want_in_24)) << c.name;
    EXPECT_NE(std::string::npos, t.Row(25).find(c.want_in_25)) << c.name;
  }
}

TEST(StatusLine, KeepsTheCursorOfWindowOne) {
  TestDoor t;
  t.door.PrintText("abc", 0, 0, 7);
  t.door.DrawStatusLine();
  EXPECT_EQ(1, t.door.CursorRow());
  EXPECT_EQ(4, t.door.CursorColumn());
  EXPECT_EQ(1, t.door.state.ActiveWindow);
  EXPECT_EQ(0, t.console.Page().cursor_row());
  EXPECT_EQ(3, t.console.Page().cursor_column());
}

}  // namespace
}  // namespace morv::door
