// The status line's two rows from the door's state, and their drawing.
#include "door/status_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/text.h"

namespace morv::door {
namespace {

// A local call of JOHN DOE on node 1, started at 12:00.
DoorState Call() {
  DoorState s;
  s.Call.Caller.UserName = "JOHN DOE";
  s.Call.ConnectSpeed = 1;
  s.Call.NodeNumber = 1;
  s.Call.LocalSound = -1;
  s.Call.CallerAlarm = -1;
  s.Call.MinutesLeft = 500;
  s.ProgramName = "Morvane";
  s.ProgramVersion = "6.0";
  s.DoorStartTime = "12:00";
  return s;
}

// Row 24 or 25 as text, trailing blanks removed, and an attribute there.
std::string Text(const StatusRows& rows, int row) {
  std::string text;
  for (int c = 0; c < 80; ++c)
    text += static_cast<char>(rows[((row - 24) * 80 + c) * 2]);
  return TrimRight(text);
}
int Attr(const StatusRows& rows, int row, int column) {
  return rows[((row - 24) * 80 + column - 1) * 2 + 1];
}

TEST(StatusLineRows, LaysOutBothRows) {
  StatusRows rows = StatusLineRows(Call(), "12:34");
  // Row 24: node, speed and name, flags, graphics, minutes left.
  EXPECT_EQ(
      "1  (Local) JOHN DOE                    (BA)  (NGR)           "
      "Timeleft :  500",
      Text(rows, 24));
  EXPECT_EQ(0x4E, Attr(rows, 24, 1));   // node: yellow on red
  EXPECT_EQ(0x70, Attr(rows, 24, 3));   // black on light grey
  EXPECT_EQ(0x70, Attr(rows, 24, 80));  // the bar reaches the last column
  // Row 25: library, program name centred in its field, start time, clock.
  std::string row25 = Text(rows, 25);
  EXPECT_EQ(" Portway 4.0B", row25.substr(0, 13));
  EXPECT_EQ(31u, row25.find("Morvane 6.0"));  // 18 blanks: (48 - 11) / 2
  EXPECT_EQ("12:00 12:34", row25.substr(67));
  EXPECT_EQ(0x71, Attr(rows, 25, 2));  // blue on light grey
  EXPECT_EQ(0x70, Attr(rows, 25, 32));
  EXPECT_EQ(0x70, Attr(rows, 25, 80));
}

TEST(StatusLineRows, ShowsWhatTheStateHolds) {
  struct {
    const char* name;
    std::function<void(DoorState&)> change;
    int row;
    size_t at;
    std::string want;
    int attr_column = 0, attr = 0;
  } cases[] = {
      {"remote speed", [](DoorState& s) { s.Call.ConnectSpeed = 2400; }, 24, 3,
       "(2400) JOHN DOE"},
      {"node 12", [](DoorState& s) { s.Call.NodeNumber = 12; }, 24, 0,
       "12 (Local)"},
      {"no network", [](DoorState& s) { s.NetworkMode = 0; }, 24, 0,
       "   (Local)", 1, 0x70},
      {"all three flags", [](DoorState& s) { s.Call.PrinterFlag = -1; }, 24, 39,
       "(PBA)"},
      {"no flags",
       [](DoorState& s) { s.Call.LocalSound = s.Call.CallerAlarm = 0; }, 24, 39,
       "()"},
      {"ANSI", [](DoorState& s) { s.Call.AnsiEnabled = 1; }, 24, 45, "(GR)"},
      {"AVATAR", [](DoorState& s) { s.Call.AnsiEnabled = 2; }, 24, 45, "(AVT)"},
      {"time over", [](DoorState& s) { s.Call.MinutesLeft = -3; }, 24, 61,
       "Timeleft : -3"},
      {"both sysop marks",
       [](DoorState& s) { s.Call.DosExitFlag = s.Call.SysopNextFlag = -1; }, 25,
       67, "12:00XN12:34", 73, 0x87},  // blinking white on black
      {"exit mark", [](DoorState& s) { s.Call.DosExitFlag = -1; }, 25, 67,
       "12:00X12:34", 73, 0x87},
  };
  for (const auto& c : cases) {
    DoorState s = Call();
    c.change(s);
    StatusRows rows = StatusLineRows(s, "12:34");
    EXPECT_EQ(c.want, Text(rows, c.row).substr(c.at, c.want.size())) << c.name;
    if (c.attr_column != 0) {
      EXPECT_EQ(c.attr, Attr(rows, c.row, c.attr_column)) << c.name;
    }
  }
}

TEST(StatusLineRows, LongNamePushesTheFlagsRightButNeverWraps) {
  DoorState s = Call();
  s.Call.Caller.UserName = std::string(40, 'N');
  s.Call.AnsiEnabled = 1;
  StatusRows rows = StatusLineRows(s, "12:00");
  EXPECT_EQ("(BA)", Text(rows, 24).substr(51, 4));
  EXPECT_EQ("(GR)", Text(rows, 24).substr(55, 4));
  EXPECT_EQ(" Portway 4.0B", Text(rows, 25).substr(0, 13));

  s.Call.Caller.UserName = std::string(100, 'N');
  rows = StatusLineRows(s, "12:00");
  EXPECT_EQ(std::string(68, 'N'), Text(rows, 24).substr(11));
  EXPECT_EQ(0x70, Attr(rows, 24, 80));
}

// The rows are written only when the page shows something else; either
// way the cursor is shown.
TEST(DrawStatusRows, WritesOnlyWhatChangedAndShowsTheCursor) {
  platform::VideoPage page;
  page.SetCursorVisible(false);
  StatusRows rows = StatusLineRows(Call(), "12:00");
  auto page_writes = [&](const StatusRows& r) {
    uint64_t before = page.generation();
    DrawStatusRows(r, page);
    return page.generation() - before;
  };
  EXPECT_EQ(2u, page_writes(rows));
  EXPECT_EQ("Timeleft :  500", TrimRight(page.RowText(23)).substr(61));
  EXPECT_EQ(1u, page_writes(rows)) << "the same rows: only the cursor";
  EXPECT_TRUE(page.cursor_visible());

  page.Put(24, 2, 'Z', 7);  // written over
  EXPECT_EQ(2u, page_writes(rows));
  EXPECT_EQ(" Portway 4.0B", TrimRight(page.RowText(24)).substr(0, 13));
}

// The kept rows must follow every value they show, the clock among them.
TEST(StatusLine, LaysOutAgainWhenAShownValueChanges) {
  StatusLine line;
  DoorState state = Call();
  EXPECT_EQ(StatusLineRows(state, "09:05"), line.Rows(state, 9, 5));
  const std::function<void(DoorState&)> changes[] = {
      [](DoorState& s) { s.Call.MinutesLeft = 499; },
      [](DoorState& s) { s.Call.Caller.UserName = "JANE ROE"; },
      [](DoorState& s) { s.Call.AnsiEnabled = 1; },
      [](DoorState& s) { s.Call.DosExitFlag = -1; },
      [](DoorState& s) { s.Call.ConnectSpeed = 38400; },
      [](DoorState& s) { s.DoorStartTime = "12:01"; },
  };
  for (const auto& change : changes) {
    change(state);
    EXPECT_EQ(StatusLineRows(state, "09:05"), line.Rows(state, 9, 5));
  }
  EXPECT_EQ(StatusLineRows(state, "09:06"), line.Rows(state, 9, 6));
  EXPECT_EQ(StatusLineRows(state, "23:59"), line.Rows(state, 23, 59));
  EXPECT_EQ("12:01X23:59", Text(line.Rows(state, 23, 59), 25).substr(67));
}

}  // namespace
}  // namespace morv::door
