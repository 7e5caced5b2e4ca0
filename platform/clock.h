// The clock: time of day and date as the PC's clock gives them, and a
// monotonic clock for measuring waits that must not wrap at midnight.
#ifndef MORV_PLATFORM_CLOCK_H_
#define MORV_PLATFORM_CLOCK_H_

#include <cstdint>
#include <string>

namespace morv::platform {

struct LocalTime {
  int year = 1980;
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int weekday = 2;  // 0 Sunday to 6 Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  long day_number = 0;  // days since 1970-01-01, for counting across midnight

  int SecondsOfDay() const { return hour * 3600 + minute * 60 + second; }
  int MinuteOfDay() const { return hour * 60 + minute; }
  std::string TimeText() const;  // "hh:mm:ss"
  std::string DateText() const;  // "mm-dd-yyyy"
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
  // Milliseconds on a clock that never jumps or wraps.
  virtual int64_t MonotonicMs() = 0;
};

class SystemClock : public Clock {
 public:
  LocalTime Now() override;
  int64_t MonotonicMs() override;

 private:
  // The door asks for the time several times for each key; the calendar
  // fields are worked out once per second.
  int64_t second_ = -1;
  LocalTime at_second_{};
};

// Milliseconds on the system's monotonic clock: what SystemClock gives, for
// the code below the door that has no Clock to ask.
int64_t MonotonicMs();

// The local time of a civil date and time, and of a day number (days since
// 1970-01-01) and the seconds since that day's midnight.
LocalTime LocalTimeFromCivil(int year, int month, int day, int hour, int minute,
                             int second);
LocalTime LocalTimeFromDayNumber(long day_number, int seconds_of_day);

}  // namespace morv::platform

#endif  // MORV_PLATFORM_CLOCK_H_
