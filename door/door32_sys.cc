// DOOR32.SYS reader.
#include "door/door32_sys.h"

#include "common/text.h"

namespace morv::door {

std::string ParseDoor32Sys(std::string_view bytes, DropCall& call) {
  DropLines lines = SplitDropLines(bytes);
  DropLineReader r(lines);
  if (!r.Need(kDoor32SysLines, "DOOR32.SYS")) return r.error();
  call = DropCall();
  CallerRecord& c = call.Caller;

  long long comm = r.WholeNumber(1, "comm type", 0, 2);
  long long handle = r.WholeNumber(2, "handle", -1, INT32_MAX);
  int32_t speed = static_cast<int32_t>(r.WholeNumber(3, "speed", 0, INT32_MAX));
  call.UserRecordNumber =
      static_cast<int>(r.WholeNumber(5, "user record number"));
  std::string real = CleanText(r.Item(6));
  std::string alias = CleanText(r.Item(7));
  c.UserName = alias.empty() ? real : alias;
  c.FirstName = FirstNameOf(c.UserName, false);
  c.SecurityLevel = static_cast<int32_t>(r.WholeNumber(8, "security level"));
  call.MinutesGranted =
      static_cast<int>(r.WholeNumber(9, "minutes left", -1440, 1000000));
  long long emulation = r.WholeNumber(10, "emulation", 0, 4);
  // RIP and MAX terminals understand ANSI.
  call.AnsiEnabled = emulation == 0 ? 0 : emulation == 2 ? 2 : 1;
  call.NodeNumber = static_cast<int>(r.WholeNumber(11, "node", 0, 65535));
  if (comm == 1 && handle < 1 && r.ok())
    r.Fail(2, "handle",
           "a serial call needs its COM port number, not " +
               std::to_string(handle));
  if (comm == 2 && handle < 0 && r.ok())
    r.Fail(2, "handle", "a socket call needs its descriptor, not -1");
  if (!r.ok()) return r.error();

  // The speed only shows on the status line; 1 would read as local.
  call.ConnectSpeed = speed == 1 ? 0 : speed;
  if (comm == 0) {
    call.LineKind = "STDIO";
  } else if (comm == 1) {
    call.LineKind = "TTY";
    call.CommPort = static_cast<int>(handle);
    call.LineDevice = "/dev/ttyS" + std::to_string(handle - 1);
  } else {
    call.LineKind = "SOCKET";
    call.LineHandle = static_cast<int>(handle);
  }
  return "";
}

}  // namespace morv::door
