// Laying out and drawing the status line.
#include "door/status_line.h"

#include "common/basic_number.h"
#include "common/colour.h"

namespace morv::door {
namespace {

// Lays the door's state out as two rows of character and attribute cells and copies them to the
// page when it shows something else. StatusLineRows builds both rows afresh, each through its own
// RowWriter, which moves only left to right. StatusLine::Rows keeps the last layout beside a
// snapshot of its inputs and lays out again only when Same finds a difference.
constexpr int kColumns = platform::VideoPage::kColumns;
constexpr int kFirstRow = 23;  // row 24, 0-based

// Writes one row left to right as the window layer would: a text in a
// colour, blanks up to a column in the colour last set.
class RowWriter {
 public:
  RowWriter(StatusRows& rows, int row) : cells_(&rows[row * kColumns * 2]) {}

  void Text(std::string_view text, int foreground, int background) {
    attribute_ = ColourAttribute(foreground, background);
    for (char c : text) {
      // Text fills 79 cells at most and drops the rest, which leaves the last cell to Finish.
      if (column_ >= kColumns - 1) break;
      Put(static_cast<uint8_t>(c));
    }
  }
  // `to` is 1-based: the next text starts there.
  void PadTo(int to) {
    while (column_ < to - 1) Put(' ');
  }
  // The bar reaches the last column.
  void Finish() {
    attribute_ = ColourAttribute(0, 7);
    while (column_ < kColumns) Put(' ');
  }

 private:
  // Checks no bounds: the loops in Text, PadTo and Finish keep the column inside the row.
  void Put(uint8_t c) {
    cells_[column_ * 2] = c;
    cells_[column_ * 2 + 1] = attribute_;
    ++column_;
  }

  uint8_t* cells_;
  int column_ = 0;
  uint8_t attribute_ = 0x07;
};

}  // namespace

StatusRows StatusLineRows(const DoorState& state, std::string_view clock) {
  const DropCall& call = state.Call;
  StatusRows rows{};

  RowWriter top(rows, 0);
  std::string node = DecimalText(call.NodeNumber);
  // Padding makes the node two cells wide, so the speed starts in the same column with or without
  // a node shown.
  if (node.size() == 1) node += " ";
  if (state.NetworkMode == 1)
    top.Text(node.substr(0, 2), 14, 4);
  else
    top.Text("  ", 0, 7);
  std::string speed =
      call.ConnectSpeed == 1 ? "Local" : DecimalText(call.ConnectSpeed);
  top.Text(" (" + speed + ") " + call.Caller.UserName, 0, 7);
  // Does nothing once the row is past column 39: a 40-letter name on a local call ends at column
  // 51, and the flags follow it directly.
  top.PadTo(40);
  std::string flags = "(";
  if (call.PrinterFlag == -1) flags += "P";
  if (call.LocalSound == -1) flags += "B";
  if (call.CallerAlarm == -1) flags += "A";
  top.Text(flags + ")", 0, 7);
  top.PadTo(46);
  const char* graphics = call.AnsiEnabled == 2   ? "AVT"
                         : call.AnsiEnabled == 1 ? "GR"
                                                 : "NGR";
  top.Text(std::string("(") + graphics + ")", 0, 7);
  top.PadTo(62);
  top.Text("Timeleft : " + NumberText(static_cast<float>(call.MinutesLeft)), 0,
           7);
  top.Finish();

  RowWriter bottom(rows, 1);
  bottom.Text(" Portway 4.0B", 1, 7);
  std::string program = state.ProgramName + " " + state.ProgramVersion;
  // An 11-character program gives (48 - 11) / 2 = 18.5, so 18 blanks. Past 48 characters the
  // result can turn negative, which must not reach the string constructor as a count.
  int lead = WholePart((48.0 - static_cast<double>(program.size())) / 2);
  bottom.Text(std::string(lead > 0 ? lead : 0, ' ') + program, 0, 7);
  bottom.PadTo(68);
  bottom.Text(state.DoorStartTime, 0, 7);
  std::string marks;
  if (call.DosExitFlag == -1) marks += "X";
  if (call.SysopNextFlag == -1) marks += "N";
  if (!marks.empty()) bottom.Text(marks, 23, 0);
  // This blank takes the cell of a single mark, so the clock stays put when one appears; two marks
  // push it one cell right.
  if (call.DosExitFlag == 0 && call.SysopNextFlag == 0) bottom.Text(" ", 0, 7);
  bottom.Text(clock, 0, 7);
  bottom.Finish();
  return rows;
}

void DrawStatusRows(const StatusRows& rows, platform::VideoPage& page) {
  // Comparing with the page itself, not with the last rows drawn, also restores rows that other
  // output has overwritten.
  if (!page.RowsHold(kFirstRow, rows)) page.PutRows(kFirstRow, rows);
  page.SetCursorVisible(true);
}

// Must compare every value StatusLineRows reads, or a change in the one left out would keep stale
// rows on show.
bool StatusLine::Same(const Shown& shown, const DoorState& state, int hour,
                      int minute) {
  const DropCall& call = state.Call;
  return shown.node == call.NodeNumber &&
         shown.network_mode == state.NetworkMode &&
         shown.speed == call.ConnectSpeed &&
         shown.printer == call.PrinterFlag && shown.sound == call.LocalSound &&
         shown.alarm == call.CallerAlarm &&
         shown.graphics == call.AnsiEnabled &&
         shown.minutes_left == call.MinutesLeft &&
         shown.dos_exit == call.DosExitFlag &&
         shown.sysop_next == call.SysopNextFlag && shown.hour == hour &&
         shown.minute == minute && shown.name == call.Caller.UserName &&
         shown.program == state.ProgramName &&
         shown.version == state.ProgramVersion &&
         shown.start_time == state.DoorStartTime;
}

const StatusRows& StatusLine::Rows(const DoorState& state, int hour,
                                   int minute) {
  // Without laid_out_, a first state equal to Shown's defaults would return the zeroed rows.
  if (laid_out_ && Same(shown_, state, hour, minute)) return rows_;
  const DropCall& call = state.Call;
  // Filled by position: the order must follow the fields of Shown, and swapped integers would
  // still compile.
  shown_ = {call.NodeNumber,
            state.NetworkMode,
            call.ConnectSpeed,
            call.PrinterFlag,
            call.LocalSound,
            call.CallerAlarm,
            call.AnsiEnabled,
            call.MinutesLeft,
            call.DosExitFlag,
            call.SysopNextFlag,
            hour,
            minute,
            call.Caller.UserName,
            state.ProgramName,
            state.ProgramVersion,
            state.DoorStartTime};
  char clock[6] = {static_cast<char>('0' + hour / 10 % 10),
                   static_cast<char>('0' + hour % 10),
                   ':',
                   static_cast<char>('0' + minute / 10 % 10),
                   static_cast<char>('0' + minute % 10),
                   0};
  rows_ = StatusLineRows(state, std::string_view(clock, 5));
  laid_out_ = true;
  return rows_;
}

}  // namespace morv::door
