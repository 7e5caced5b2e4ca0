// A clock for tests: it stands still until told to move.
#ifndef MORV_TESTS_SUPPORT_FAKE_CLOCK_H_
#define MORV_TESTS_SUPPORT_FAKE_CLOCK_H_

#include <cstdint>

#include "platform/clock.h"

namespace morv::platform {

class FakeClock : public Clock {
 public:
  FakeClock();  // 2026-12-22 12:00:00
  LocalTime Now() override { return now_; }
  int64_t MonotonicMs() override { return monotonic_ms_; }

  // Sets the local date and time (seconds since midnight given as h:m:s).
  void Set(int year, int month, int day, int hour, int minute, int second);
  // Moves both clocks forward.
  void Advance(int64_t ms);

 private:
  LocalTime now_;
  int64_t monotonic_ms_ = 0;
  int64_t sub_second_ms_ = 0;
};

}  // namespace morv::platform

#endif  // MORV_TESTS_SUPPORT_FAKE_CLOCK_H_
