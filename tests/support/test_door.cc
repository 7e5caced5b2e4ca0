// The door test fixture.
#include "tests/support/test_door.h"

#include "common/text.h"

namespace morv::door {

TestDoor::TestDoor() {
  clock.Set(2026, 12, 22, 12, 0, 0);
  DoorState& s = door.state;
  s.UserName = "JOHN DOE";
  s.BoardName = "Test BBS";
  s.SysopFirstName = "SAM";
  s.SysopLastName = "SYSOP";
  s.SysopName = "SAM SYSOP";
  s.BbsType = "LOCAL";
  s.NodeNumber = 1;
  s.ProgramName = "Morvane";
  s.ProgramVersion = "6.0";
  s.DoorStartTime = "12:00";
  s.CallStartDay = clock.Now().day_number;
  s.CallEndMinute = 12 * 60 + 500;
  s.MinutesLeft = 500;
  s.LocalSound = -1;
  s.CallerAlarm = -1;
}

void TestDoor::MakeRemote(int ansi) {
  door.state.ConnectSpeed = 2400;
  door.state.AnsiEnabled = ansi;
  door.state.CommPort = 1;
  door.AttachLine(&line);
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

}  // namespace morv::door
