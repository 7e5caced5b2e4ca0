// The call's time at the door: pauses, the time warnings on the screen,
// the sysop's keys and the way out of the door.
#include <gtest/gtest.h>

#include "tests/support/test_door.h"

namespace morv::door {
namespace {

TEST(Pause, EndsOnTimeAcrossMidnight) {
  TestDoor t;
  t.clock.Set(2026, 12, 22, 23, 59, 59);
  t.door.Pause(1);
  EXPECT_EQ(1000, t.console.waited_ms());
  EXPECT_EQ(0, t.clock.Now().hour);
}

TEST(Pause, KeysTypedAheadDoNotShortenOrSpinIt) {
  TestDoor t;
  t.MakeRemote(1);
  t.line.incoming = "abc";  // typed ahead; the pause leaves them waiting
  t.door.Pause(2);
  EXPECT_EQ(2000, t.console.waited_ms());
  EXPECT_LE(t.console.waits(), 40) << "the pause slept, it did not spin";
  EXPECT_TRUE(t.KeyWaiting());
  EXPECT_EQ("a", t.RemoteKey()) << "the keys wait for the next prompt";
}

TEST(Pause, SleepsAfterAnEnterThatAnLfMayStillFollow) {
  // On a raw line the decoder waits a moment for the LF of a CR LF; that
  // moment must not turn the pause's waits into zero-length ones.
  TestDoor t;
  t.MakeRemote(1);
  t.line.incoming = "a\r";
  EXPECT_EQ("a", t.door.InputLine("", 14));
  const int waits = t.console.waits();
  const int64_t waited = t.console.waited_ms();
  t.door.Pause(2);
  EXPECT_EQ(2000, t.console.waited_ms() - waited);
  EXPECT_LE(t.console.waits() - waits, 40)
      << "the pause slept, it did not spin";
}

TEST(Pause, LostCarrierEndsTheCall) {
  TestDoor t;
  t.MakeRemote(1);
  t.line.carrier = false;
  EXPECT_THROW(t.door.Pause(5), ProgramEnd);
  EXPECT_EQ(1, t.door.state.Call.ConnectSpeed);
}

TEST(LeaveDoor, GameClosingLines) {
  TestDoor t;
  t.door.state.ClosingLine1 = "Now sending ya back to:";
  t.door.state.ClosingLine2 = "Test BBS";
  EXPECT_THROW(t.door.LeaveDoor(), ProgramEnd);
  EXPECT_EQ("Now sending ya back to:", t.Row(1));
  EXPECT_EQ(0x0A, t.Attr(1, 1));
  EXPECT_EQ("Test BBS", t.Row(2));
  EXPECT_EQ(0x0D, t.Attr(2, 1));
  EXPECT_EQ("Now sending ya back to:\nTest BBS\n", t.door.Farewell());
}

TEST(LeaveDoor, StandardClosingTextWhenLineOneIsBlank) {
  TestDoor t;
  t.door.state.ClosingLine1 = "   ";
  EXPECT_THROW(t.door.LeaveDoor(), ProgramEnd);
  EXPECT_EQ("Closing Door . . . Click!", t.Row(1));
  EXPECT_EQ(0x0C, t.Attr(1, 20));
  EXPECT_EQ("Returning you to Test BBS . . . Please wait . . .", t.Row(2));
  EXPECT_EQ(3000, t.console.waited_ms());
}

TEST(LeaveDoor, AbortedCallIsHandedToTheGameOnce) {
  TestDoor t;
  t.door.state.RaiseOnCarrierLoss = 1;
  t.door.state.CallAborted = 1;
  try {
    t.door.LeaveDoor();
  } catch (const RunError& e) {
    EXPECT_EQ(kCallAbortedError, e.code());
  }
  EXPECT_EQ(0, t.door.state.CallAborted);
  EXPECT_THROW(t.door.LeaveDoor(), ProgramEnd);
}

// The game's handler of a lost call runs where the loss is found: the
// carrier check of a pause here. It ends the visit itself; a loss while it
// runs, or one found under a LostCallUnwinds, is thrown as before.
TEST(LeaveDoor, LostCallRunsTheHandlerInPlace) {
  TestDoor t;
  t.MakeRemote(1);
  t.door.state.RaiseOnCarrierLoss = 1;
  int handled = 0;
  int aborted_seen = -1;
  t.door.OnCallLost([&] {
    ++handled;
    aborted_seen = t.door.state.CallAborted;
    t.door.LeaveDoor();
  });
  t.line.carrier = false;
  EXPECT_THROW(t.door.Pause(5), ProgramEnd) << "no RunError: nothing unwound";
  EXPECT_EQ(1, handled);
  EXPECT_EQ(0, aborted_seen);
  EXPECT_EQ(1, t.door.state.Call.ConnectSpeed);
}

TEST(LeaveDoor, LostCallIsThrownWhereItMustUnwindAndInTheHandler) {
  TestDoor t;
  t.door.state.RaiseOnCarrierLoss = 1;
  int handled = 0;
  t.door.OnCallLost([&] {
    ++handled;
    t.door.state.CallAborted = 1;  // lost again while saving
    t.door.LeaveDoor();
  });
  {
    Door::LostCallUnwinds unwinds(t.door);
    t.door.state.CallAborted = 1;
    EXPECT_THROW(t.door.LeaveDoor(), RunError);
    EXPECT_EQ(0, handled);
  }
  t.door.state.CallAborted = 1;
  try {
    t.door.LeaveDoor();
    FAIL() << "LeaveDoor returned";
  } catch (const RunError& e) {
    EXPECT_EQ(kCallAbortedError, e.code());
  }
  EXPECT_EQ(1, handled) << "the second loss is thrown, not handled again";
  EXPECT_THROW(t.door.LeaveDoor(), ProgramEnd);
}

TEST(TimeWarnings, EachComesOnceAndOnlyAtItsMinute) {
  TestDoor t;
  t.CheckTimeWarnings(6);
  t.CheckTimeWarnings(4);
  EXPECT_EQ("", t.Row(2));
  t.CheckTimeWarnings(3);
  t.CheckTimeWarnings(3);
  EXPECT_EQ("You have 3 minutes remaining.", t.Row(2));
  EXPECT_EQ(0x0C, t.Attr(2, 1));
  EXPECT_EQ(1, t.console.bells());
  EXPECT_EQ("", t.Row(4)) << "no second warning";
  t.CheckTimeWarnings(1);
  EXPECT_EQ("You have 1 minute remaining.", t.Row(4));
  t.door.state.RaiseOnCarrierLoss = 1;
  EXPECT_THROW(t.CheckTimeWarnings(0), RunError) << "the game saves first";
  EXPECT_EQ("Sorry, but your time is up!", t.Row(7));
  EXPECT_THROW(t.door.LeaveDoor(), ProgramEnd);
}

// On the full-screen display a warning is shown for a moment, then the
// display it scrolled is drawn again and the text that was due follows.
TEST(TimeWarnings, FullScreenDisplayComesBackAfterAWarning) {
  TestDoor t;
  t.MakeRemote(1);
  t.door.MoveCursor(1, 1);
  t.door.PrintText("\xC9\xCD\xCD\xBB", 0, 0, 9);
  for (int row = 2; row <= 23; ++row) {
    t.door.MoveCursor(int(row), 1);
    t.door.PrintText("\xBA", 0, 0, 9);
  }
  t.door.MoveCursor(20, 3);
  t.StartCall(12 * 60 + 3);
  t.line.sent.clear();
  const int64_t start = t.clock.MonotonicMs();
  t.door.PrintText("next", 0, 0, 7);
  EXPECT_NE(std::string::npos, t.line.sent.find("minutes")) << t.line.sent;
  EXPECT_GE(t.clock.MonotonicMs() - start, 2000) << "the warning stood";
  EXPECT_EQ("\xC9\xCD\xCD\xBB", t.Row(1)) << "the frame's top is back";
  EXPECT_EQ("\xBA next", t.Row(20));
  EXPECT_EQ(std::string::npos, t.Screen().find("minutes"));
  size_t top = t.line.sent.find("\x1b[1;1H");
  ASSERT_NE(std::string::npos, top);
  EXPECT_NE(std::string::npos, t.line.sent.find("\xC9\xCD\xCD\xBB", top));
  EXPECT_LT(top, t.line.sent.rfind("next"));
}

TEST(TimeWarnings, TimeAlreadyOverEndsAtTheFirstText) {
  TestDoor t;
  t.StartCall(12 * 60 - 2);
  EXPECT_THROW(t.door.PrintText("hello", 0, 1, 7), ProgramEnd);
  bool told = false;
  for (int row = 1; row <= 23; ++row)
    told = told || t.Row(row) == "Sorry, but your time is up!";
  EXPECT_TRUE(told);
}

TEST(SysopKeys, TogglesFlagsAndRedrawsTheStatusLine) {
  TestDoor t;
  const DropCall& call = t.door.state.Call;
  t.HandleSysopKey(platform::scan::kF3);
  EXPECT_EQ(-1, call.PrinterFlag);
  EXPECT_EQ("(PBA)", t.Row(24).substr(39, 5));
  t.HandleSysopKey(platform::scan::kF3);
  EXPECT_EQ(0, call.PrinterFlag);
  EXPECT_EQ("(BA)", t.Row(24).substr(39, 4));
  t.HandleSysopKey(platform::scan::kF4);
  EXPECT_EQ(0, call.LocalSound);
  EXPECT_EQ("(A)", t.Row(24).substr(39, 3));

  t.door.state.Call.SysopNextFlag = -1;
  t.HandleSysopKey(platform::scan::kAltX);
  EXPECT_EQ(-1, call.DosExitFlag);
  EXPECT_EQ(0, call.SysopNextFlag);
  EXPECT_EQ("X", t.Row(25).substr(72, 1));
  t.HandleSysopKey(platform::scan::kAltN);
  EXPECT_EQ(0, call.DosExitFlag);
  EXPECT_EQ(-1, call.SysopNextFlag);
  EXPECT_EQ("N", t.Row(25).substr(72, 1));

  t.door.state.Call.CallerAlarm = 5;  // neither on nor off: left alone
  t.HandleSysopKey(platform::scan::kF7);
  EXPECT_EQ(5, call.CallerAlarm);
}

TEST(SysopKeys, F8SendsTheCallerBack) {
  TestDoor t;
  t.door.state.RaiseOnCarrierLoss = 1;
  EXPECT_THROW(t.HandleSysopKey(platform::scan::kF8), RunError);
  EXPECT_EQ("Sysop requested you return to Test BBS...", t.Row(4));
}

}  // namespace
}  // namespace morv::door
