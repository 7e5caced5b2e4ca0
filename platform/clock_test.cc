#include "platform/clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdint>

#include "tests/support/fake_clock.h"

namespace morv::platform {
namespace {

struct Civil {
  int year, month, day, hour, minute, second;
};

void ExpectAt(const Civil& want, const LocalTime& t, const char* name) {
  EXPECT_EQ(want.year, t.year) << name;
  EXPECT_EQ(want.month, t.month) << name;
  EXPECT_EQ(want.day, t.day) << name;
  EXPECT_EQ(want.hour, t.hour) << name;
  EXPECT_EQ(want.minute, t.minute) << name;
  EXPECT_EQ(want.second, t.second) << name;
}

TEST(FakeClockTest, SetGivesDateWeekdayAndDayNumber) {
  FakeClock clock;
  clock.Set(1970, 1, 1, 0, 0, 0);
  EXPECT_EQ(0, clock.Now().day_number);
  EXPECT_EQ(4, clock.Now().weekday);  // Thursday

  clock.Set(2026, 12, 22, 8, 30, 15);
  LocalTime t = clock.Now();
  ExpectAt({2026, 12, 22, 8, 30, 15}, t, "set");
  EXPECT_EQ(2, t.weekday);  // Tuesday
  EXPECT_EQ(0, t.hundredths);
  EXPECT_EQ(8 * 3600 + 30 * 60 + 15, t.SecondsOfDay());
  EXPECT_EQ(8 * 60 + 30, t.MinuteOfDay());

  clock.Set(1969, 12, 31, 23, 0, 0);
  EXPECT_EQ(-1, clock.Now().day_number);
  EXPECT_EQ(3, clock.Now().weekday);  // Wednesday
}

TEST(FakeClockTest, AdvanceRollsOverDaysMonthsAndYears) {
  struct Case {
    const char* name;
    Civil from;
    int64_t ms;
    Civil want;
    int weekday;
    long days;  // growth of day_number
  };
  const Case cases[] = {
      {"midnight",
       {2026, 12, 22, 23, 59, 59},
       1000,
       {2026, 12, 23, 0, 0, 0},
       3,
       1},
      {"month end",
       {2026, 4, 30, 23, 59, 59},
       1000,
       {2026, 5, 1, 0, 0, 0},
       5,
       1},
      {"year end",
       {2026, 12, 31, 23, 59, 59},
       1000,
       {2027, 1, 1, 0, 0, 0},
       5,
       1},
      {"leap day",
       {2024, 2, 28, 23, 59, 59},
       1000,
       {2024, 2, 29, 0, 0, 0},
       4,
       1},
      {"after leap day",
       {2024, 2, 29, 23, 59, 59},
       1000,
       {2024, 3, 1, 0, 0, 0},
       5,
       1},
      {"no leap day",
       {2025, 2, 28, 23, 59, 59},
       1000,
       {2025, 3, 1, 0, 0, 0},
       6,
       1},
      {"century without leap day",
       {2100, 2, 28, 12, 0, 0},
       86400000,
       {2100, 3, 1, 12, 0, 0},
       1,
       1},
      {"400 years with leap day",
       {2000, 2, 28, 12, 0, 0},
       86400000,
       {2000, 2, 29, 12, 0, 0},
       2,
       1},
      {"within the day",
       {2026, 12, 22, 10, 59, 30},
       90500,
       {2026, 12, 22, 11, 1, 0},
       2,
       0},
      {"ten days",
       {2026, 12, 22, 12, 0, 0},
       10LL * 86400000,
       {2027, 1, 1, 12, 0, 0},
       5,
       10},
      {"a whole leap year",
       {2024, 1, 1, 0, 0, 0},
       366LL * 86400000,
       {2025, 1, 1, 0, 0, 0},
       3,
       366},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    clock.Set(c.from.year, c.from.month, c.from.day, c.from.hour, c.from.minute,
              c.from.second);
    long day_before = clock.Now().day_number;
    int64_t ms_before = clock.MonotonicMs();
    clock.Advance(c.ms);
    LocalTime t = clock.Now();
    ExpectAt(c.want, t, c.name);
    EXPECT_EQ(c.weekday, t.weekday) << c.name;
    EXPECT_EQ(c.days, t.day_number - day_before) << c.name;
    EXPECT_EQ(c.ms, clock.MonotonicMs() - ms_before) << c.name;
  }
}

TEST(FakeClockTest, SmallStepsAddUpToSeconds) {
  FakeClock clock;
  clock.Set(2026, 12, 31, 23, 59, 59);
  clock.Advance(999);
  ExpectAt({2026, 12, 31, 23, 59, 59}, clock.Now(), "999 ms");
  EXPECT_EQ(99, clock.Now().hundredths);
  clock.Advance(1);
  ExpectAt({2027, 1, 1, 0, 0, 0}, clock.Now(), "1000 ms");
  EXPECT_EQ(0, clock.Now().hundredths);
  for (int i = 0; i < 36; ++i) clock.Advance(55);  // 36 ticks of 55 ms
  ExpectAt({2027, 1, 1, 0, 0, 1}, clock.Now(), "1980 ms");
  EXPECT_EQ(98, clock.Now().hundredths);
}

TEST(FakeClockTest, StandsStillAndSetDoesNotMoveTheMonotonicClock) {
  FakeClock clock;
  clock.Set(2026, 12, 22, 12, 0, 0);
  clock.Advance(2500);
  int64_t ms = clock.MonotonicMs();
  LocalTime t = clock.Now();
  EXPECT_EQ(t.SecondsOfDay(), clock.Now().SecondsOfDay());
  EXPECT_EQ(ms, clock.MonotonicMs());
  clock.Set(2020, 1, 1, 0, 0, 0);  // the time of day jumps back
  EXPECT_EQ(ms, clock.MonotonicMs());
  clock.Advance(1000);
  EXPECT_EQ(ms + 1000, clock.MonotonicMs());
  ExpectAt({2020, 1, 1, 0, 0, 1}, clock.Now(), "after set");
}

TEST(LocalTimeTest, TimeAndDateTexts) {
  struct Case {
    Civil at;
    const char* time;
    const char* date;
  };
  const Case cases[] = {
      {{1999, 3, 7, 5, 4, 9}, "05:04:09", "03-07-1999"},
      {{2026, 12, 22, 23, 59, 59}, "23:59:59", "12-22-2026"},
      {{2000, 1, 1, 0, 0, 0}, "00:00:00", "01-01-2000"},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    clock.Set(c.at.year, c.at.month, c.at.day, c.at.hour, c.at.minute,
              c.at.second);
    EXPECT_EQ(c.time, clock.Now().TimeText());
    EXPECT_EQ(c.date, clock.Now().DateText());
  }
}

TEST(SystemClockTest, FollowsTheSystemTimeAcrossASecond) {
  // Now() works the calendar out once per second: across the next change
  // of second every answer must still be the system's own local time.
  SystemClock clock;
  auto local_seconds = [] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);  // time() may lag by a tick
    tm parts{};
    localtime_r(&now.tv_sec, &parts);
    return parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec;
  };
  int start = clock.Now().SecondsOfDay();
  bool changed = false;
  const int64_t give_up = clock.MonotonicMs() + 1500;
  while (!changed && clock.MonotonicMs() < give_up) {
    int before = local_seconds();
    int seen = clock.Now().SecondsOfDay();
    int after = local_seconds();
    if (before <= after) {  // not across midnight
      ASSERT_GE(seen, before);
      ASSERT_LE(seen, after);
    }
    changed = seen != start;
  }
  EXPECT_TRUE(changed);
}

TEST(SystemClockTest, FieldsAreInRange) {
  SystemClock clock;
  LocalTime t = clock.Now();
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_GE(t.day, 1);
  EXPECT_LE(t.day, 31);
  EXPECT_GE(t.hour, 0);
  EXPECT_LE(t.hour, 23);
  EXPECT_GE(t.minute, 0);
  EXPECT_LE(t.minute, 59);
  EXPECT_GE(t.second, 0);
  EXPECT_LE(t.second, 60);
  EXPECT_GE(t.hundredths, 0);
  EXPECT_LE(t.hundredths, 99);
  EXPECT_GE(t.weekday, 0);
  EXPECT_LE(t.weekday, 6);
  EXPECT_EQ(8u, t.TimeText().size());
  EXPECT_EQ(10u, t.DateText().size());

  FakeClock same_day;  // the weekday and day number agree with the date
  same_day.Set(t.year, t.month, t.day, 0, 0, 0);
  EXPECT_EQ(same_day.Now().weekday, t.weekday);
  EXPECT_EQ(same_day.Now().day_number, t.day_number);

  int64_t first = clock.MonotonicMs();
  EXPECT_LE(first, clock.MonotonicMs());
}

}  // namespace
}  // namespace morv::platform
