// Colour codes, macros, centring, line counting, the screen operations on
// both sides, the status line after output, and the carrier watch of the
// door's text output.
#include <gtest/gtest.h>

#include "door/text_codes.h"
#include "tests/support/test_door.h"

namespace morv::door {
namespace {

const std::string kEsc = "\x1b";

struct WalkCase {
  const char* name;
  std::string text;
  std::string local_row;  // row 1 of the console afterwards
  std::string remote;     // what an ANSI caller receives
};

TEST(SendText, WalksColourCodesAndMacros) {
  const WalkCase cases[] = {
      {"plain", "Hello", "Hello", "Hello"},
      {"colour code", "@X0EGold", "Gold", kEsc + "[1;33;40mGold"},
      {"double at", "a@@b", "ab", "ab"},
      {"lone at drops next char", "a@b", "a", "a"},
      {"unknown token", "50% @ home @ work", "50%  work", "50%  work"},
      {"user macro", "Hi @USER@!", "Hi JOHN DOE!", "Hi JOHN DOE!"},
      {"board macro", "@BOARDNAME@", "Test BBS", "Test BBS"},
      {"blink code then digit", "@Xb1", "1", kEsc + "[5m1"},
      {"hex wins only after the letter codes", "@X1bQ", "Q",
       kEsc + "[1;36;44mQ"},
      {"code at the end", "ab@X", "ab", "ab" + kEsc + "[0;30;40m"},
      {"non-hex digits count as 0", "@XzzA", "A", kEsc + "[0;30;40mA"},
      {"a macro that sends keeps its place", "@X0Cred@BEEP@@X0Eafter",
       "redafter", kEsc + "[1;31;40mred\a" + kEsc + "[1;33;40mafter"},
  };
  for (const WalkCase& c : cases) {
    TestDoor t;
    t.MakeRemote(1);
    t.SendText(c.text);
    EXPECT_EQ(c.local_row, t.Row(1)) << c.name;
    EXPECT_EQ(c.remote, t.line.sent) << c.name;
  }
}

TEST(SendText, SetsLocalColours) {
  TestDoor t;
  t.SendText("@X1bA@X0CB@XbC");
  EXPECT_EQ(0x1B, t.Attr(1, 1));  // light cyan on blue
  EXPECT_EQ(0x0C, t.Attr(1, 2));  // light red on black
  EXPECT_EQ(0x8C, t.Attr(1, 3));  // the same, blinking
  EXPECT_EQ(12, t.Foreground());

  // A code repeating the colour changes nothing; one after a run that set
  // a colour of its own (an ANSI sequence in the text) sets it again.
  TestDoor u;
  u.SendText("@X0EA@X0EB\x1b[0;32mC@X0ED@X0EE");
  const int want[] = {0x0E, 0x0E, 0x02, 0x0E, 0x0E};
  for (int column = 1; column <= 5; ++column)
    EXPECT_EQ(want[column - 1], u.Attr(1, column)) << column;
  EXPECT_EQ("ABCDE", u.Row(1));
}

TEST(SendText, CallerWithoutAnsiGetsNoSequences) {
  TestDoor t;
  t.MakeRemote(0);
  t.SendText("@X0EGold@Xb!");
  EXPECT_EQ("Gold!", t.line.sent);
}

TEST(SendText, CityMacroKeepsItsFullWidth) {
  TestDoor t;
  t.door.state.Call.Caller.CallerCity = "Omaha";
  EXPECT_EQ("Omaha" + std::string(19, ' '), t.ExpandMacro("@CITY@"));
  EXPECT_EQ("", t.ExpandMacro("@city@"));
}

// @FIRST@ is the caller's first name as a proper name; a caller without
// one gets nothing, never the result of an earlier door command.
TEST(ExpandMacro, FirstNameIsAProperNameOrNothing) {
  TestDoor t;
  t.door.state.Call.Caller.FirstName = "jOHN";
  EXPECT_EQ("John", t.ExpandMacro("@FIRST@"));
  EXPECT_EQ("jOHN", t.ExpandMacro("@FIRSTU@"));
  t.door.state.Call.Caller.FirstName = "";
  EXPECT_EQ("ABC", t.door.DoorCommand("UPPER", "abc"));
  EXPECT_EQ("", t.ExpandMacro("@FIRST@"));
}

TEST(SendText, LocalCallNeverTouchesTheLine) {
  TestDoor t;
  t.AttachLine(&t.line);
  t.line.carrier = false;
  t.door.PrintText("@X0EHello", 1, 2, 12);
  EXPECT_EQ("", t.line.sent);
  EXPECT_EQ("Hello", t.Row(1));
}

TEST(PrintText, ColourMinusFiveKeepsColours) {
  TestDoor t;
  t.MakeRemote(1);
  t.ColourChange(10, 0);
  t.line.sent.clear();
  t.door.PrintText("x", 0, 0, -5);
  EXPECT_EQ("x", t.line.sent);
  EXPECT_EQ(10, t.Foreground());
}

TEST(PrintText, SendsColourTextBellAndLineEnds) {
  TestDoor t;
  t.MakeRemote(1);
  t.door.PrintText("Hi", 1, 2, 12);
  EXPECT_EQ(kEsc + "[1;31;40mHi\a\r\n\r\n", t.line.sent);
  EXPECT_EQ(1, t.console.bells());  // the page bell is on
  EXPECT_EQ(3, t.CursorRow());
}

TEST(PrintText, CentresAndChangesTheCallersText) {
  TestDoor t;
  std::string text(20, 'x');
  t.door.CenterNext(text);
  t.door.PrintText(text, 0, 0, 7);
  EXPECT_EQ(std::string(29, ' ') + std::string(20, 'x'), text);
  EXPECT_EQ(30, t.Row(1).find('x') + 1);
  std::string after("z");
  t.door.PrintText(after, 0, 0, 7);
  EXPECT_EQ("z", after) << "the centring is used once";

  std::string wide(90, 'y');
  t.door.CenterNext(wide);
  t.door.PrintText(wide, 0, 0, 7);
  EXPECT_EQ(90u, wide.size());
  std::string next("w");
  t.door.PrintText(next, 0, 0, 7);
  EXPECT_EQ("w", next) << "a text too wide to centre uses it up too";
}

TEST(VisibleText, DropsCodesAndExpandsMacros) {
  TestDoor t;
  EXPECT_EQ("Hi JOHN DOE ab", t.VisibleText("@X0EHi @USER@@Xb @@a@Xnb"));
}

TEST(BlankLines, RestartsTheCountPastTwentyThree) {
  TestDoor t;
  t.SetLineCount(24);
  t.door.BlankLines(2);
  EXPECT_EQ(2, t.LineCount());
  t.SetLineCount(23);
  t.door.BlankLines(1);
  EXPECT_EQ(24, t.LineCount());
  t.door.BlankLines(0);
  EXPECT_EQ(0, t.LineCount());
}

TEST(CarrierLoss, WholeTextIsWrittenThenTheGameIsTold) {
  TestDoor t;
  t.MakeRemote(1);
  t.door.state.RaiseOnCarrierLoss = 1;
  t.line.carrier = false;
  try {
    t.SendText("long text");
    FAIL() << "the carrier loss went unnoticed";
  } catch (const RunError& e) {
    EXPECT_EQ(kCallAbortedError, e.code());
  }
  EXPECT_EQ("long text", t.line.sent);
  EXPECT_EQ(1, t.door.state.Call.ConnectSpeed);
  EXPECT_EQ("Carrier Dropped...", t.Row(2));
  // The second LeaveDoor, from the game's handler, ends the program.
  EXPECT_THROW(t.door.LeaveDoor(), ProgramEnd);
}

TEST(AnsiColourSequence, BuildsIntensityForegroundBackground) {
  struct {
    int foreground, background;
    std::string want;
  } cases[] = {
      {14, 0, "\x1b[1;33;40m"},
      {7, 1, "\x1b[0;37;44m"},
      {12, 0, "\x1b[1;31;40m"},
      {0, 7, "\x1b[0;30;47m"},
      {23, 0, "\x1b[1;15;40m"},  // a blinking colour passes through
      {2, 9, "\x1b[0;32;19m"},   // a bright background is not translated
      // Past the colours a text can name: the same rules, worked out.
      {40, 3, "\x1b[1;32;46m"},
      {-3, 20, "\x1b[0;-3;30m"},
      {-2147483647 - 1, 2147483647, "\x1b[0;-2147483648;-2147483639m"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.want, AnsiColourSequence(c.foreground, c.background))
        << c.foreground << " on " << c.background;
}

TEST(MoveCursor, ClampsTheConsoleAndTheCallersVariablesWithAnsiOnly) {
  struct {
    int ansi;
    int row, column;
    std::string sent;
    int want_row, want_column;  // the caller's variables and the console's
  } cases[] = {
      {1, 24, 90, "\x1b[24;90f", 23, 80},
      {1, 5, 7, "\x1b[5;7f", 5, 7},
      {0, 5, 5, "", 5, 5},  // nothing moves without ANSI
  };
  for (const auto& c : cases) {
    TestDoor t;
    t.MakeRemote(c.ansi);
    int row = c.row, column = c.column;
    t.door.MoveCursor(row, column);
    EXPECT_EQ(c.sent, t.line.sent) << c.sent;
    EXPECT_EQ(c.want_row, row) << c.sent;
    EXPECT_EQ(c.want_column, column) << c.sent;
    EXPECT_EQ(c.ansi == 1 ? c.want_row : 1, t.CursorRow()) << c.sent;
    EXPECT_EQ(c.ansi == 1 ? c.want_column : 1, t.CursorColumn()) << c.sent;
  }
}

TEST(ClearScreen, ClearsTheCallersTerminalAndTheConsole) {
  // An ANSI terminal clears and homes on ESC[2J ESC[H and may take a form
  // feed for a line feed; a caller without ANSI gets the form feed alone.
  for (int ansi : {1, 0}) {
    TestDoor t;
    t.door.PrintText("junk", 0, 1, 7);
    t.SetLineCount(9);
    t.MakeRemote(ansi);
    t.line.sent.clear();
    t.door.ClearScreen();
    EXPECT_EQ(ansi == 1 ? "\x1b[2J\x1b[H" : "\f", t.line.sent) << ansi;
    EXPECT_EQ("", t.Row(1));
    EXPECT_EQ(0, t.LineCount());
    EXPECT_EQ(" Portway 4.0B", t.Row(25).substr(0, 13))
        << "the status line stays";
  }
}

TEST(EraseInputLine, BackspacesToTheFirstColumnOnBothSides) {
  TestDoor t;
  t.MakeRemote(0);
  t.SendText("abc");
  t.line.sent.clear();
  t.EraseInputLine();
  EXPECT_EQ("\b \b\b \b\b \b", t.line.sent);
  EXPECT_EQ("", t.Row(1));
}

// Every text brings the status line up to date and leaves the cursor where
// the text ended.
TEST(StatusLine, FollowsTheCallAndKeepsTheTextCursor) {
  TestDoor t;
  t.door.PrintText("abc", 0, 0, 7);
  EXPECT_NE(std::string::npos, t.Row(24).find("Timeleft :  500"));
  t.clock.Advance(60000);
  t.door.PrintText("d", 0, 0, 7);
  EXPECT_NE(std::string::npos, t.Row(24).find("Timeleft :  499"));
  EXPECT_EQ("12:00 12:01", t.Row(25).substr(67));
  EXPECT_EQ(1, t.CursorRow());
  EXPECT_EQ(5, t.CursorColumn());
  EXPECT_TRUE(t.console.Page().cursor_visible());
  EXPECT_EQ(0, t.console.Page().cursor_row());
  EXPECT_EQ(4, t.console.Page().cursor_column());
}

}  // namespace
}  // namespace morv::door
