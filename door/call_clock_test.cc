// The call's clock: minutes left across midnight, time credit and the
// warnings before the end.
#include "door/call_clock.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fake_clock.h"

namespace morv::door {
namespace {

TEST(CallClock, CountsDownAcrossMidnight) {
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
    platform::FakeClock clock;
    clock.Set(2026, 12, 22, 0, 0, 0);
    CallClock call(clock);
    call.StartAt(clock.Now().day_number, c.end_minute);
    clock.Set(2026, 12, 22 + c.day_offset, c.hour, c.minute, 0);
    EXPECT_EQ(c.want, call.MinutesUntilEnd())
        << c.hour << ":" << c.minute << " day +" << c.day_offset;
  }
}

TEST(CallClock, StartGrantsMinutesFromNow) {
  platform::FakeClock clock;
  clock.Set(2026, 12, 22, 23, 30, 40);
  CallClock call(clock);
  call.Start(500);
  EXPECT_EQ(500, call.MinutesUntilEnd());
  clock.Set(2026, 12, 23, 1, 30, 0);
  EXPECT_EQ(380, call.MinutesUntilEnd());
}

TEST(CallClock, CreditsWholeMinutesAcrossMidnight) {
  platform::FakeClock clock;
  clock.Set(2026, 12, 22, 23, 59, 0);
  CallClock call(clock);
  call.Start(10);
  clock.Set(2026, 12, 23, 0, 2, 30);
  call.CreditElapsedTime(86340);  // a chat from 23:59:00
  EXPECT_EQ(3, call.CreditedMinutes());
  EXPECT_EQ(10, call.MinutesUntilEnd()) << "the chat's 3 minutes given back";
  call.CreditElapsedTime(clock.Now().SecondsOfDay() - 59);
  EXPECT_EQ(3, call.CreditedMinutes()) << "less than a minute credits none";
}

TEST(CallClock, EachWarningComesOnceAndOnlyAtItsMinute) {
  platform::FakeClock clock;
  CallClock call(clock);
  auto due = [&](int minutes) {
    std::optional<CallClock::Warning> w = call.DueWarning(minutes);
    if (!w) return std::string("-");
    return std::string(w->time_up ? "end: " : "") + w->text;
  };
  EXPECT_EQ("-", due(6));
  EXPECT_EQ("You have 5 minutes remaining.", due(5));
  EXPECT_EQ("-", due(5));
  EXPECT_EQ("-", due(4));
  EXPECT_EQ("You have 3 minutes remaining.", due(3));
  EXPECT_EQ("-", due(3));
  EXPECT_EQ("You have 1 minute remaining.", due(1));
  EXPECT_EQ("end: Sorry, but your time is up!", due(0));
  EXPECT_EQ("-", due(-1)) << "the end is told once";
}

TEST(CallClock, TimeAlreadyOverEndsWithoutTheWarnings) {
  platform::FakeClock clock;
  CallClock call(clock);
  std::optional<CallClock::Warning> w = call.DueWarning(-2);
  ASSERT_TRUE(w.has_value());
  EXPECT_TRUE(w->time_up);
}

}  // namespace
}  // namespace morv::door
