// The sysop's status line on rows 24 and 25 of the console: the node, the
// caller's speed and name, the sysop's flags, graphics and minutes left;
// the library, the program, the start time, the exit marks and the clock.
#ifndef MORV_DOOR_STATUS_LINE_H_
#define MORV_DOOR_STATUS_LINE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/door_state.h"
#include "platform/video_page.h"

namespace morv::door {

// The two rows as video page bytes: character, attribute, 80 cells a row.
using StatusRows = std::array<uint8_t, 2 * platform::VideoPage::kColumns * 2>;

// The rows for the door's state at `clock` ("hh:mm"). Texts stop short of
// the last column: a long name pushes the rest of the row right, but never
// past the edge.
StatusRows StatusLineRows(const DoorState& state, std::string_view clock);

// Puts the rows on the page when they differ from what it shows; either
// way the cursor is shown again.
void DrawStatusRows(const StatusRows& rows, platform::VideoPage& page);

// The rows of the last layout, laid out again only when something they show
// has changed: long output asks for them before every text.
class StatusLine {
 public:
  // The rows for `state` with the clock at `hour`:`minute`.
  const StatusRows& Rows(const DoorState& state, int hour, int minute);

 private:
  // Everything the rows show, as it was at the last layout.
  struct Shown {
    int node = 0, network_mode = 0, speed = 0, printer = 0, sound = 0,
        alarm = 0, graphics = 0, minutes_left = 0, dos_exit = 0, sysop_next = 0,
        hour = 0, minute = 0;
    std::string name, program, version, start_time;
  };
  static bool Same(const Shown& shown, const DoorState& state, int hour,
                   int minute);

  bool laid_out_ = false;
  Shown shown_;
  StatusRows rows_{};
};

}  // namespace morv::door

#endif  // MORV_DOOR_STATUS_LINE_H_
