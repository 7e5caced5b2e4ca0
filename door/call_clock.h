// The call's clock: the minutes until the call's end (counted across
// midnight), time credited back after a chat, and the warnings before the
// time runs out, each given once.
#ifndef MORV_DOOR_CALL_CLOCK_H_
#define MORV_DOOR_CALL_CLOCK_H_

#include <optional>

#include "platform/clock.h"

namespace morv::door {

class CallClock {
 public:
  explicit CallClock(platform::Clock& clock) : clock_(clock) {}

  // The call begins now with `minutes_granted`.
  void Start(int minutes_granted);
  // The call began on day `start_day` and ends at `end_minute`, counted
  // from that day's midnight.
  void StartAt(long start_day, int end_minute);

  // Minutes until the call's end; below 0 once it is over.
  int MinutesUntilEnd() const { return MinutesUntilEnd(clock_.Now()); }
  // The same at the time `now`, read by the caller.
  int MinutesUntilEnd(const platform::LocalTime& now) const;
  // Adds the whole minutes since `start_seconds_of_day` (a chat) to the
  // call.
  void CreditElapsedTime(int start_seconds_of_day);
  int CreditedMinutes() const { return credited_minutes_; }

  struct Warning {
    const char* text;
    bool time_up;  // the call ends after it
  };
  // The warning due with `minutes` left, or none: at 5, 3 and 1 minutes and
  // once the time is up, each once.
  std::optional<Warning> DueWarning(int minutes);
  // The minutes left at which the next warning below `minutes` falls due:
  // 5, 3, 1, or 0 for the time being up.
  static int NextWarningBelow(int minutes);

 private:
  platform::Clock& clock_;
  long start_day_ = 0;  // day number of the midnight before the call began
  int end_minute_ = 0;
  int credited_minutes_ = 0;
  int last_warning_ = 0;
};

}  // namespace morv::door

#endif  // MORV_DOOR_CALL_CLOCK_H_
