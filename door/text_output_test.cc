// Colour codes, macros, centring, line counting and the carrier watch of
// the door's text output.
#include <gtest/gtest.h>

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
  };
  for (const WalkCase& c : cases) {
    TestDoor t;
    t.MakeRemote(1);
    t.door.SendText(c.text);
    EXPECT_EQ(c.local_row, t.Row(1)) << c.name;
    EXPECT_EQ(c.remote, t.line.sent) << c.name;
  }
}

TEST(SendText, SetsLocalColours) {
  TestDoor t;
  t.door.SendText("@X1bA@X0CB@XbC");
  EXPECT_EQ(0x1B, t.Attr(1, 1));  // light cyan on blue
  EXPECT_EQ(0x0C, t.Attr(1, 2));  // light red on black
  EXPECT_EQ(0x8C, t.Attr(1, 3));  // the same, blinking
  EXPECT_EQ(12, t.door.state.CurrentForeground);
}

TEST(SendText, CallerWithoutAnsiGetsNoSequences) {
  TestDoor t;
  t.MakeRemote(0);
  t.door.SendText("@X0EGold@Xb!");
  EXPECT_EQ("Gold!", t.line.sent);
}

TEST(SendText, CityMacroKeepsItsFullWidth) {
  TestDoor t;
  t.door.state.Caller.CallerCity = "Omaha";
  EXPECT_EQ("Omaha" + std::string(19, ' '), t.door.ExpandMacro("@CITY@"));
  EXPECT_EQ("", t.door.ExpandMacro("@city@"));
}

TEST(SendText, LocalCallNeverTouchesTheLine) {
  TestDoor t;
  t.door.AttachLine(&t.line);
  t.line.carrier = false;
  t.door.PrintText("@X0EHello", 1, 2, 12);
  EXPECT_EQ("", t.line.sent);
  EXPECT_EQ("Hello", t.Row(1));
}

TEST(PrintText, ColourMinusFiveKeepsColours) {
  TestDoor t;
  t.MakeRemote(1);
  t.door.ColourChange(10, 0);
  t.line.sent.clear();
  t.door.PrintText("x", 0, 0, -5);
  EXPECT_EQ("x", t.line.sent);
  EXPECT_EQ(10, t.door.state.CurrentForeground);
}

TEST(PrintText, SendsColourTextBellAndLineEnds) {
  TestDoor t;
  t.MakeRemote(1);
  t.door.PrintText("Hi", 1, 2, 12);
  EXPECT_EQ(kEsc + "[1;31;40mHi\a\r\n\r\n", t.line.sent);
  EXPECT_EQ(1, t.console.bells());  // the page bell is on
  EXPECT_EQ(3, t.door.CursorRow());
}

TEST(PrintText, CentresAndChangesTheCallersText) {
  TestDoor t;
  std::string text(20, 'x');
  t.door.CenterNext(text);
  EXPECT_EQ(30, t.door.state.CentreColumn);
  t.door.PrintText(text, 0, 0, 7);
  EXPECT_EQ(std::string(29, ' ') + std::string(20, 'x'), text);
  EXPECT_EQ(0, t.door.state.CentreColumn);
  EXPECT_EQ(30, t.Row(1).find('x') + 1);

  std::string wide(90, 'y');
  t.door.CenterNext(wide);
  t.door.PrintText(wide, 0, 0, 7);
  EXPECT_EQ(90u, wide.size());
  EXPECT_EQ(0, t.door.state.CentreColumn);
}

TEST(VisibleText, DropsCodesAndExpandsMacros) {
  TestDoor t;
  EXPECT_EQ("Hi JOHN DOE ab", t.door.VisibleText("@X0EHi @USER@@Xb @@a@Xnb"));
}

TEST(BlankLines, RestartsTheCountPastTwentyThree) {
  TestDoor t;
  t.door.state.LineCount = 24;
  t.door.BlankLines(2);
  EXPECT_EQ(2, t.door.state.LineCount);
  t.door.state.LineCount = 23;
  t.door.BlankLines(1);
  EXPECT_EQ(24, t.door.state.LineCount);
  t.door.BlankLines(0);
  EXPECT_EQ(0, t.door.state.LineCount);
}

TEST(CarrierLoss, WholeTextIsWrittenThenTheGameIsTold) {
  TestDoor t;
  t.MakeRemote(1);
  t.door.state.RaiseOnCarrierLoss = 1;
  t.line.carrier = false;
  try {
    t.door.SendText("long text");
    FAIL() << "the carrier loss went unnoticed";
  } catch (const RunError& e) {
    EXPECT_EQ(kCallAbortedError, e.code());
  }
  EXPECT_EQ("long text", t.line.sent);
  EXPECT_EQ(1, t.door.state.ConnectSpeed);
  EXPECT_EQ("Carrier Dropped...", t.Row(2));
  // The second LeaveDoor, from the game's handler, ends the program.
  EXPECT_THROW(t.door.LeaveDoor(), ProgramEnd);
}

}  // namespace
}  // namespace morv::door
