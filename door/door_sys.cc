// DOOR.SYS reader and rewrite.
#include "door/door_sys.h"

#include <algorithm>

#include "common/text.h"

namespace morv::door {
namespace {

constexpr char kLayout[] = "DOOR.SYS";

bool Yes(const std::string& item) { return UpperCase(item) == "Y"; }

}  // namespace

std::string ParseDoorSys(std::string_view bytes, DropCall& call) {
  DropLines lines = SplitDropLines(bytes);
  DropLineReader r(lines);
  if (!r.Need(kDoorSysLines, kLayout)) return r.error();
  call = DropCall();
  CallerRecord& c = call.Caller;

  std::string port = UpperCase(r.Item(1));
  bool local = port.rfind("COM0", 0) == 0;
  int32_t speed = static_cast<int32_t>(r.WholeNumber(2, "speed"));
  call.DataBits = static_cast<int>(r.WholeNumber(3, "data bits", 0, 8));
  call.NodeNumber = static_cast<int>(r.WholeNumber(4, "node", 0, 65535));
  bool locked = Yes(r.Item(5));
  call.DisplayFlag = Yes(r.Item(6)) ? -1 : 0;
  call.PrinterFlag = Yes(r.Item(7)) ? -1 : 0;
  call.LocalSound = Yes(r.Item(8)) ? -1 : 0;
  call.CallerAlarm = Yes(r.Item(9)) ? -1 : 0;
  c.UserName = CleanText(r.Item(10));
  c.FirstName = FirstNameOf(c.UserName, true);
  c.CallerCity = CleanText(r.Whole(11));
  c.HomePhone = r.Item(12);
  c.DataPhone = r.Item(13);
  c.Password = r.Item(14);
  c.SecurityLevel = static_cast<int32_t>(r.WholeNumber(15, "security level"));
  c.TimesOn = r.Short(16, "times on");
  c.LastDateOn = r.Item(17);
  call.MinutesGranted =
      static_cast<int>(r.WholeNumber(19, "minutes left", -1440, 1000000));
  call.AnsiEnabled = UpperCase(r.Item(20)) == "GR" ? 1 : 0;
  c.ScreenLength = r.Short(21, "screen length");
  c.ExpertFlag = r.Item(22);
  c.Conferences = r.Item(23);
  c.ConferenceNumber = r.Short(24, "conference number");
  c.ExpirationDate = r.Item(25);
  call.UserRecordNumber =
      static_cast<int>(r.WholeNumber(26, "user record number"));
  c.Protocol = r.Item(27);
  c.UploadCount = r.Short(28, "uploads");
  c.DownloadCount = r.Short(29, "downloads");
  c.DownloadKToday = r.Real(30, "kilobytes today");
  c.DownloadKLimit = r.Real(31, "kilobyte limit");

  if (!local &&
      (port.size() < 4 || port.rfind("COM", 0) != 0 || PortDigit(port[3]) < 0))
    r.Fail(1, "port", "\"" + r.Item(1) + "\" is not a port name such as COM1:");
  if (!r.ok()) return r.error();
  if (local) {
    call.ConnectSpeed = 1;
    call.CommPort = 0;
  } else {
    call.CommPort = PortDigit(port[3]);
    call.ConnectSpeed = locked ? 19200 : speed;
  }
  return "";
}

std::string FormatDoorSys(const DropCall& call, std::string_view old,
                          std::string& out) {
  DropLines lines = SplitDropLines(old);
  DropLineReader r(lines);
  if (!r.Need(kDoorSysLines, kLayout)) return r.error();
  long long old_speed = r.WholeNumber(2, "speed");
  if (!r.ok()) return r.error();
  const CallerRecord& c = call.Caller;
  auto yn = [](int flag) { return flag == -1 ? "Y" : "N"; };
  int minutes = std::max(call.MinutesLeft, 0);
  const char* graphics = call.AnsiEnabled == 1 ? "GR"
                         : call.DataBits == 7  ? "7E"
                                               : "NG";

  const std::string written[kDoorSysLines] = {
      r.Whole(1),
      PrintNumber(static_cast<double>(old_speed)),
      PrintNumber(call.DataBits),
      PrintNumber(call.NodeNumber),
      r.Whole(5),
      yn(call.DisplayFlag),
      yn(call.PrinterFlag),
      yn(call.LocalSound),
      yn(call.CallerAlarm),
      r.Carry(10, c.UserName),
      r.Carry(11, c.CallerCity),
      r.Carry(12, c.HomePhone),
      r.Carry(13, c.DataPhone),
      r.Carry(14, c.Password),
      PrintNumber(c.SecurityLevel),
      PrintNumber(c.TimesOn),
      r.Carry(17, c.LastDateOn),
      // Readers of this file keep the seconds in 16 bits.
      PrintNumber(std::min(minutes * 60LL, 32767LL)),
      PrintNumber(minutes),
      graphics,
      PrintNumber(c.ScreenLength),
      r.Carry(22, c.ExpertFlag),
      r.Carry(23, c.Conferences),
      PrintNumber(c.ConferenceNumber),
      r.Carry(25, c.ExpirationDate),
      PrintNumber(call.UserRecordNumber),
      r.Carry(27, c.Protocol),
      PrintNumber(c.UploadCount),
      PrintNumber(c.DownloadCount),
      PrintNumber(c.DownloadKToday),
      PrintNumber(c.DownloadKLimit),
  };
  out = RewriteDropLines(written, kDoorSysLines, lines, old);
  return "";
}

}  // namespace morv::door
