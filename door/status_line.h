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
// way the cursor is shown again at row, column (0-based).
void DrawStatusRows(const StatusRows& rows, platform::VideoPage& page, int row,
                    int column);

}  // namespace morv::door

#endif  // MORV_DOOR_STATUS_LINE_H_
