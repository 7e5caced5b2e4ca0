// The console side of the door: cursor, colour and text of the active
// window, the two screen operations that act on both sides (ClearScreen,
// MoveCursor), the ANSI colour builder and the sysop's status line.
#include <string>

#include "common/basic_number.h"
#include "common/colour.h"
#include "door/door.h"

namespace morv::door {

void Door::LocalLocate(int row, int column) {
  windows_.Locate(state.ActiveWindow, row, column);
  int r = 0, c = 0;
  windows_.CursorQuery(state.ActiveWindow, r, c);
  console_.Page().SetCursor(r - 1, c - 1);
}

void Door::LocalColour(int foreground, int background) {
  windows_.SetAttribute(state.ActiveWindow,
                        ColourAttribute(foreground, background));
}

void Door::LocalPrint(std::string& text, int line_end) {
  if (line_end == 1) text += "\r\n";
  windows_.Write(state.ActiveWindow, text);
}

void Door::WriteLocal(const std::string& text) {
  windows_.Write(state.ActiveWindow, text);
}

int Door::CursorRow() const {
  int row = 0, column = 0;
  windows_.CursorQuery(state.ActiveWindow, row, column);
  return row;
}

int Door::CursorColumn() const {
  int row = 0, column = 0;
  windows_.CursorQuery(state.ActiveWindow, row, column);
  return column;
}

void Door::LocalPadToColumn(int column) {
  int now = CursorColumn();
  if (now < column) WriteLocal(std::string(column - now, ' '));
}

void Door::ClearScreen() {
  state.ActiveWindow = 1;
  state.LineCount = 0;
  ColourChange(state.CurrentForeground, state.CurrentBackground);
  windows_.Clear(1);
  if (Remote()) SendRemote("\f");
  DrawStatusLine();
}

void Door::MoveCursor(int& row, int& column) {
  if (state.AnsiEnabled != 1) return;
  std::string sequence =
      "\x1b[" + DecimalText(row) + ";" + DecimalText(column) + "f";
  if (row > 23) row = 23;
  if (column > 80) column = 80;
  LocalLocate(row, column);
  if (Remote()) SendRemote(sequence);
}

int Door::AnsiColourCode(int colour) {
  static constexpr int kCodes[8] = {30, 34, 32, 36, 31, 35, 33, 37};
  if (colour >= 0 && colour <= 7) return kCodes[colour];
  return colour;
}

std::string Door::AnsiColourSequence(int foreground, int background) {
  int intensity = 0;
  if (foreground > 7) {
    foreground -= 8;
    intensity = 1;
  }
  int f = AnsiColourCode(foreground);
  int b = AnsiColourCode(background) + 10;
  return "\x1b[" + DecimalText(intensity) + ";" + DecimalText(f) + ";" +
         DecimalText(b) + "m";
}

void Door::EraseInputLine() { BackspaceToColumn(1); }

void Door::BackspaceToColumn(int column) {
  int repeat = CursorColumn() - column;
  for (int i = 0; i < repeat; ++i) {
    LocalPrint("\b \b", 0);
    if (Remote()) SendRemote("\b \b");
  }
}

std::string Door::StatusLineKey() {
  // Everything the two rows show, with the minute of the clock.
  std::string key =
      DecimalText(state.ConnectSpeed) + "\n" + DecimalText(state.NodeNumber) +
      "\n" + DecimalText(state.NetworkMode) + "\n" + state.UserName + "\n" +
      DecimalText(state.PrinterFlag) + "\n" + DecimalText(state.LocalSound) +
      "\n" + DecimalText(state.CallerAlarm) + "\n" +
      DecimalText(state.AnsiEnabled) + "\n" + DecimalText(state.MinutesLeft) +
      "\n" + state.ProgramName + "\n" + state.ProgramVersion + "\n" +
      state.DoorStartTime + "\n" + DecimalText(state.DosExitFlag) + "\n" +
      DecimalText(state.SysopNextFlag) + "\n" +
      clock_.Now().TimeText().substr(0, 5);
  return key;
}

std::string Door::StatusLineRows() {
  const auto& bytes = console_.Page().bytes();
  size_t start = static_cast<size_t>(23 * platform::VideoPage::kColumns * 2);
  return std::string(reinterpret_cast<const char*>(bytes.data()) + start,
                     bytes.size() - start);
}

void Door::DrawStatusLine() {
  int row = 0, column = 0;
  windows_.CursorQuery(state.ActiveWindow, row, column);
  // The rows already show these values: only what a redraw leaves behind
  // besides them (the cursor shown and back in window 1, the input colour
  // set in window 2) is done again.
  std::string key = StatusLineKey();
  if (key == status_drawn_ && StatusLineRows() == status_rows_) {
    console_.Page().SetCursorVisible(true);
    state.ActiveWindow = 2;
    LocalColour(state.InputColour, state.CurrentBackground);
    state.ActiveWindow = 1;
    LocalLocate(row, column);
    return;
  }
  console_.Page().SetCursorVisible(false);
  state.ActiveWindow = 2;

  std::string speed =
      state.ConnectSpeed == 1 ? "Local" : DecimalText(state.ConnectSpeed);
  std::string node = DecimalText(state.NodeNumber);
  if (node.size() == 1) node += " ";
  // Texts stop short of the last column: a long name pushes the rest of
  // the row right, but never past the edge into the next row.
  auto text = [this](const std::string& t, int foreground, int background) {
    LocalColour(foreground, background);
    int room = 80 - CursorColumn();
    if (room > 0) WriteLocal(t.substr(0, static_cast<size_t>(room)));
  };
  // The last column of a row is filled in place: writing there would move
  // the cursor past the edge and scroll the status window.
  auto finish_row = [this](int screen_row) {
    LocalColour(0, 7);
    LocalPadToColumn(80);
    uint8_t attribute = 0x70;
    windows_.Attribute(2, attribute);
    console_.Page().Put(screen_row - 1, 79, ' ', attribute);
  };

  LocalLocate(24, 1);
  if (state.NetworkMode == 1)
    text(node.substr(0, 2), 14, 4);
  else
    text("  ", 0, 7);
  text(" (" + speed + ") " + state.UserName, 0, 7);
  LocalPadToColumn(40);
  std::string flags = "(";
  if (state.PrinterFlag == -1) flags += "P";
  if (state.LocalSound == -1) flags += "B";
  if (state.CallerAlarm == -1) flags += "A";
  text(flags + ")", 0, 7);
  LocalPadToColumn(46);
  const char* graphics = state.AnsiEnabled == 2   ? "AVT"
                         : state.AnsiEnabled == 1 ? "GR"
                                                  : "NGR";
  text(std::string("(") + graphics + ")", 0, 7);
  LocalPadToColumn(62);
  text("Timeleft : " + NumberText(static_cast<float>(state.MinutesLeft)), 0, 7);
  finish_row(24);

  LocalLocate(25, 1);
  text(" Portway 4.0B", 1, 7);
  std::string program = state.ProgramName + " " + state.ProgramVersion;
  int lead = WholePart((48.0 - static_cast<double>(program.size())) / 2);
  text(std::string(lead > 0 ? lead : 0, ' ') + program, 0, 7);
  LocalPadToColumn(68);
  text(state.DoorStartTime, 0, 7);
  std::string marks;
  if (state.DosExitFlag == -1) marks += "X";
  if (state.SysopNextFlag == -1) marks += "N";
  if (!marks.empty()) text(marks, 23, 0);
  if (state.DosExitFlag == 0 && state.SysopNextFlag == 0) text(" ", 0, 7);
  text(clock_.Now().TimeText().substr(0, 5), 0, 7);
  finish_row(25);

  console_.Page().SetCursorVisible(true);
  LocalColour(state.InputColour, state.CurrentBackground);
  state.ActiveWindow = 1;
  LocalLocate(row, column);
  status_drawn_ = key;
  status_rows_ = StatusLineRows();
}

}  // namespace morv::door
