// The call's time: minutes left across midnight, time credit, pauses, the
// time warnings, the sysop's keys and the way out of the door.
#include <gtest/gtest.h>

#include "tests/support/test_door.h"

namespace morv::door {
namespace {

TEST(MinutesUntilEnd, CountsDownAcrossMidnight) {
  struct {
    int day_offset, hour, minute;
    int end_minute;
    int want;
  } cases[] = {
      {0, 9, 50, 600, 10},
      {0, 10, 0, 600, 0},
      {0, 10, 1, 600, -1},
      // A call granted 500 minutes at 23:00 ends at 07:20 the next day.
      {0, 23, 0, 1380 + 500, 500},
      {1, 1, 0, 1380 + 500, 380},
      {1, 7, 20, 1380 + 500, 0},
  };
  for (const auto& c : cases) {
    TestDoor t;
    t.clock.Set(2026, 12, 22, 0, 0, 0);
    t.door.state.CallStartDay = t.clock.Now().day_number;
    t.clock.Set(2026, 12, 22 + c.day_offset, c.hour, c.minute, 0);
    t.door.state.CallEndMinute = c.end_minute;
    EXPECT_EQ(c.want, t.door.MinutesUntilEnd())
        << c.hour << ":" << c.minute << " day +" << c.day_offset;
  }
}

TEST(CreditElapsedTime, CountsAcrossMidnight) {
  TestDoor t;
  t.clock.Set(2026, 12, 23, 0, 2, 30);
  int end = t.door.state.CallEndMinute;
  t.door.CreditElapsedTime(86340);
  EXPECT_EQ(end + 3, t.door.state.CallEndMinute);
  EXPECT_EQ(3, t.door.state.CreditedMinutes);
}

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
  EXPECT_EQ(3, t.door.RemoteCharsWaiting());
}

TEST(Pause, LostCarrierEndsTheCall) {
  TestDoor t;
  t.MakeRemote(1);
  t.line.carrier = false;
  EXPECT_THROW(t.door.Pause(5), ProgramEnd);
  EXPECT_EQ(1, t.door.state.ConnectSpeed);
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

TEST(TimeWarnings, EachComesOnceAndOnlyAtItsMinute) {
  TestDoor t;
  t.door.CheckTimeWarnings(6);
  t.door.CheckTimeWarnings(4);
  EXPECT_EQ(0, t.door.state.LastTimeWarning);
  t.door.CheckTimeWarnings(3);
  t.door.CheckTimeWarnings(3);
  EXPECT_EQ(3, t.door.state.LastTimeWarning);
  EXPECT_EQ("You have 3 minutes remaining.", t.Row(2));
  EXPECT_EQ("", t.Row(4)) << "no second warning";
  t.door.CheckTimeWarnings(1);
  EXPECT_EQ("You have 1 minute remaining.", t.Row(4));
  t.door.state.RaiseOnCarrierLoss = 1;
  EXPECT_THROW(t.door.CheckTimeWarnings(0), RunError) << "the game saves first";
  EXPECT_EQ(99, t.door.state.LastTimeWarning);
  EXPECT_THROW(t.door.LeaveDoor(), ProgramEnd);
}

TEST(TimeWarnings, TimeAlreadyOverEndsAtTheFirstText) {
  TestDoor t;
  t.door.state.CallEndMinute = 12 * 60 - 2;
  EXPECT_THROW(t.door.PrintText("hello", 0, 1, 7), ProgramEnd);
  bool told = false;
  for (int row = 1; row <= 23; ++row)
    told = told || t.Row(row) == "Sorry, but your time is up!";
  EXPECT_TRUE(told);
}

TEST(SysopKeys, TogglesFlagsAndRedrawsTheStatusLine) {
  TestDoor t;
  int64_t deadline = 0;
  auto key = [&](char scan) {
    t.door.HandleSysopKey(platform::ExtendedKey(scan), deadline);
  };
  key(platform::scan::kF3);
  EXPECT_EQ(-1, t.door.state.PrinterFlag);
  EXPECT_EQ("(PBA)", t.Row(24).substr(39, 5));
  key(platform::scan::kF3);
  EXPECT_EQ(0, t.door.state.PrinterFlag);
  EXPECT_EQ("(BA)", t.Row(24).substr(39, 4));

  t.door.state.SysopNextFlag = -1;
  key(platform::scan::kAltX);
  EXPECT_EQ(-1, t.door.state.DosExitFlag);
  EXPECT_EQ(0, t.door.state.SysopNextFlag);
  key(platform::scan::kAltN);
  EXPECT_EQ(0, t.door.state.DosExitFlag);
  EXPECT_EQ(-1, t.door.state.SysopNextFlag);

  t.door.state.CallerAlarm = 5;  // neither on nor off: left alone
  key(platform::scan::kF7);
  EXPECT_EQ(5, t.door.state.CallerAlarm);
}

TEST(SysopKeys, F8SendsTheCallerBack) {
  TestDoor t;
  t.door.state.RaiseOnCarrierLoss = 1;
  int64_t deadline = 0;
  EXPECT_THROW(t.door.HandleSysopKey(platform::ExtendedKey(platform::scan::kF8),
                                     deadline),
               RunError);
  EXPECT_EQ("Sysop requested you return to Test BBS...", t.Row(4));
}

}  // namespace
}  // namespace morv::door
