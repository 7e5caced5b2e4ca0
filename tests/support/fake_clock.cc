// The test clock.
#include "tests/support/fake_clock.h"

namespace morv::platform {

FakeClock::FakeClock() { Set(2026, 12, 22, 12, 0, 0); }

void FakeClock::Set(int year, int month, int day, int hour, int minute,
                    int second) {
  now_ = LocalTimeFromCivil(year, month, day, hour, minute, second);
  sub_second_ms_ = 0;
}

void FakeClock::Advance(int64_t ms) {
  monotonic_ms_ += ms;
  sub_second_ms_ += ms;
  long seconds = static_cast<long>(sub_second_ms_ / 1000);
  sub_second_ms_ %= 1000;
  if (seconds != 0) {
    long total = now_.SecondsOfDay() + seconds;
    now_ = LocalTimeFromDayNumber(now_.day_number + total / 86400,
                                  static_cast<int>(total % 86400));
  }
  now_.hundredths = static_cast<int>(sub_second_ms_ / 10);
}

}  // namespace morv::platform
