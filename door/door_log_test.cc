// The door log's lines.
#include "door/door_log.h"

#include <gtest/gtest.h>

namespace morv::door {
namespace {

TEST(DoorLog, LineIsStampedAndStaysOneLine) {
  platform::LocalTime when;
  when.year = 2026;
  when.month = 3;
  when.day = 4;
  when.hour = 5;
  when.minute = 6;
  when.second = 7;
  EXPECT_EQ("2026-03-04 05:06:07 node 12: end: carrier lost",
            DoorLogLine(when, 12, "end: carrier lost"));
  // A message that holds line ends cannot start a line of its own.
  EXPECT_EQ("2026-03-04 05:06:07 node 1: error: a  b c",
            DoorLogLine(when, 1, "error: a\r\nb\nc"));
}

}  // namespace
}  // namespace morv::door
