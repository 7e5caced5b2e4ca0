// The system clock and the test clock.
#include "platform/clock.h"

#include <cstdio>
#include <ctime>

namespace morv::platform {
namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

LocalTime FromCivil(int y, int mo, int d, int h, int mi, int s) {
  LocalTime t;
  t.year = y;
  t.month = mo;
  t.day = d;
  t.hour = h;
  t.minute = mi;
  t.second = s;
  t.day_number = DaysFromCivil(y, mo, d);
  t.weekday = static_cast<int>(((t.day_number % 7) + 7 + 4) %
                               7);  // 1970-01-01 was a Thursday
  return t;
}

}  // namespace

LocalTime LocalTimeFromCivil(int y, int mo, int d, int h, int mi, int s) {
  return FromCivil(y, mo, d, h, mi, s);
}

LocalTime LocalTimeFromDayNumber(long day_number, int seconds_of_day) {
  // Civil date from a day count (proleptic Gregorian).
  long z = day_number + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
  return FromCivil(y, m, d, seconds_of_day / 3600, seconds_of_day / 60 % 60,
                   seconds_of_day % 60);
}

std::string LocalTime::TimeText() const {
  // The status line asks at every key: two digits each by hand, not
  // through the printf machinery.
  if (hour >= 0 && minute >= 0 && second >= 0) {
    std::string text = "00:00:00";
    for (int field = 0; field < 3; ++field) {
      int value = (field == 0 ? hour : field == 1 ? minute : second) % 100;
      text[field * 3] = static_cast<char>('0' + value / 10);
      text[field * 3 + 1] = static_cast<char>('0' + value % 10);
    }
    return text;
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hour % 100,
                minute % 100, second % 100);
  return buffer;
}

std::string LocalTime::DateText() const {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", month % 100, day % 100,
                year % 10000);
  return buffer;
}

LocalTime SystemClock::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  if (ts.tv_sec != second_) {
    tm parts{};
    localtime_r(&ts.tv_sec, &parts);
    at_second_ =
        FromCivil(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                  parts.tm_hour, parts.tm_min, parts.tm_sec);
    second_ = ts.tv_sec;
  }
  LocalTime t = at_second_;
  t.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return t;
}

int64_t SystemClock::MonotonicMs() { return platform::MonotonicMs(); }

int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace morv::platform
