// The door test fixture.
#include "tests/support/test_door.h"

#include "common/text.h"

namespace morv::door {

TestDoor::TestDoor() {
  clock.Set(2026, 12, 22, 12, 0, 0);
  // Tests that read the door's log name a file of their own.
  door.log().SetPath("");
  DoorState& s = door.state;
  s.Call.Caller.UserName = "JOHN DOE";
  s.BoardName = "Test BBS";
  s.SysopFirstName = "SAM";
  s.SysopLastName = "SYSOP";
  s.SysopName = "SAM SYSOP";
  s.BbsType = "LOCAL";
  s.Call.NodeNumber = 1;
  s.ProgramName = "Morvane";
  s.ProgramVersion = "6.0";
  s.DoorStartTime = "12:00";
  StartCall(12 * 60 + 500);
  s.Call.LocalSound = -1;
  s.Call.CallerAlarm = -1;
}

void TestDoor::MakeRemote(int ansi) {
  door.state.Call.ConnectSpeed = 2400;
  door.state.Call.AnsiEnabled = ansi;
  door.state.Call.CommPort = 1;
  AttachLine(&line);
}

void TestDoor::StartCall(int end_minute) {
  door.call_clock_.StartAt(clock.Now().day_number, end_minute);
  door.state.Call.MinutesLeft = door.call_clock_.MinutesUntilEnd();
}

std::string TestDoor::Row(int row) const {
  platform::VideoPage& page =
      const_cast<platform::FakeConsole&>(console).Page();
  return TrimRight(page.RowText(row - 1));
}

int TestDoor::Attr(int row, int column) const {
  platform::VideoPage& page =
      const_cast<platform::FakeConsole&>(console).Page();
  return page.Attr(row - 1, column - 1);
}

std::string TestDoor::Screen() const {
  std::string screen;
  for (int row = 1; row <= 23; ++row) screen += Row(row) + "\n";
  return screen;
}

}  // namespace morv::door
