// Counting the call's minutes.
#include "door/call_clock.h"

namespace morv::door {
namespace {

constexpr int kTimeUp = 99;  // the last warning given: the time is up

}  // namespace

void CallClock::Start(int minutes_granted) {
  platform::LocalTime now = clock_.Now();
  StartAt(now.day_number, now.MinuteOfDay() + minutes_granted);
}

void CallClock::StartAt(long start_day, int end_minute) {
  start_day_ = start_day;
  end_minute_ = end_minute;
  credited_minutes_ = 0;
}

int CallClock::MinutesUntilEnd(const platform::LocalTime& now) const {
  // Minutes are counted from the midnight before the call began, so a call
  // that runs past midnight keeps counting down instead of jumping by a
  // day, and a call whose time is over shows how far over it is.
  long days = now.day_number - start_day_;
  if (days < 0) days = 0;
  long m = days * 1440 + now.MinuteOfDay();
  return static_cast<int>(end_minute_ - m);
}

void CallClock::CreditElapsedTime(int start_seconds_of_day) {
  int now = clock_.Now().SecondsOfDay();
  if (start_seconds_of_day > now) now += 86400;
  int minutes = (now - start_seconds_of_day) / 60;
  end_minute_ += minutes;
  credited_minutes_ += minutes;
}

int CallClock::NextWarningBelow(int minutes) {
  for (int due : {5, 3, 1})
    if (minutes > due) return due;
  return 0;
}

std::optional<CallClock::Warning> CallClock::DueWarning(int minutes) {
  struct Due {
    int minutes;
    const char* text;
  };
  static constexpr Due kWarnings[] = {
      {5, "You have 5 minutes remaining."},
      {3, "You have 3 minutes remaining."},
      {1, "You have 1 minute remaining."},
  };
  for (const Due& w : kWarnings) {
    if (last_warning_ != w.minutes && minutes == w.minutes) {
      last_warning_ = w.minutes;
      return Warning{w.text, false};
    }
  }
  if (last_warning_ != kTimeUp && minutes <= 0) {
    last_warning_ = kTimeUp;
    return Warning{"Sorry, but your time is up!", true};
  }
  return std::nullopt;
}

}  // namespace morv::door
