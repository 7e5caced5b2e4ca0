// CALLINFO.BBS reader and rewrite.
#include "door/callinfo.h"

#include <algorithm>

#include "common/text.h"

namespace morv::door {
namespace {

constexpr char kLayout[] = "CALLINFO.BBS";

}  // namespace

std::string ParseCallinfo(std::string_view bytes, DropCall& call) {
  DropLines lines = SplitDropLines(bytes);
  DropLineReader r(lines);
  if (!r.Need(kCallinfoLines, kLayout)) return r.error();
  call = DropCall();
  CallerRecord& c = call.Caller;

  c.UserName = CleanText(r.Item(1));
  c.FirstName = FirstNameOf(c.UserName, true);
  long long code = r.WholeNumber(2, "speed code", 0, 7);
  static constexpr int32_t kSpeeds[] = {2400,  300, 1200,  9600,
                                        19200, 1,   38400, 0};
  int32_t speed = kSpeeds[code];
  if (code == 7 && r.Need(31, "CALLINFO.BBS with speed code 7"))
    speed = static_cast<int32_t>(r.WholeNumber(31, "speed", 0, INT32_MAX));
  c.CallerCity = CleanText(r.Whole(3));
  c.SecurityLevel = static_cast<int32_t>(r.WholeNumber(4, "security level"));
  call.MinutesGranted =
      static_cast<int>(r.WholeNumber(5, "minutes left", -1440, 1000000));
  call.AnsiEnabled = UpperCase(r.Item(6)) == "COLOR" ? 1 : 0;
  c.Password = r.Item(7);
  call.UserRecordNumber =
      static_cast<int>(r.WholeNumber(8, "user record number"));
  c.CallinfoLine9 = r.Short(9, "line 9");
  c.LogonTime = r.Item(10);
  c.Conferences = r.Item(12);
  c.CallinfoLine13 = r.Short(13, "line 13");
  c.CallinfoLine14 = r.Real(14, "line 14");
  c.DownloadKLimit = r.Real(15, "kilobyte limit");
  c.DownloadKToday = r.Real(16, "kilobytes today");
  c.HomePhone = r.Item(17);
  c.LastDateOn = r.Item(18);
  c.ExpertFlag = UpperCase(r.Item(19)) == "NOVICE" ? "N" : "Y";
  c.Protocol = r.Item(20);
  c.CallinfoLine21 = r.Item(21);
  c.TimesOn = r.Short(22, "times on");
  c.ScreenLength = r.Short(23, "screen length");
  c.CallinfoLine24 = r.Short(24, "line 24");
  c.UploadCount = r.Short(25, "uploads");
  c.DownloadCount = r.Short(26, "downloads");
  call.DataBits = r.Item(27) == "7" ? 7 : 8;
  bool local = UpperCase(r.Item(28)) == "LOCAL" || speed == 1;
  std::string port = r.Item(29);
  if (!local && (port.empty() || PortDigit(port.back()) < 0))
    r.Fail(29, "port", "\"" + port + "\" does not end in a port digit");
  if (!r.ok()) return r.error();
  call.ConnectSpeed = local ? 1 : speed;
  call.CommPort = local ? 0 : PortDigit(port.back());
  call.NodeNumber = 1;
  return "";
}

std::string FormatCallinfo(const DropCall& call, std::string_view old,
                           std::string& out) {
  DropLines lines = SplitDropLines(old);
  DropLineReader r(lines);
  if (!r.Need(kCallinfoLines, kLayout)) return r.error();
  long long code = r.WholeNumber(2, "speed code");
  if (!r.ok()) return r.error();
  const CallerRecord& c = call.Caller;
  const std::string written[28] = {
      r.Carry(1, c.UserName),
      PrintNumber(static_cast<double>(code)),
      r.Carry(3, c.CallerCity),
      PrintNumber(c.SecurityLevel),
      PrintNumber(std::max(call.MinutesLeft, 0)),
      call.AnsiEnabled == 1 ? "COLOR" : "MONO",
      r.Carry(7, c.Password),
      PrintNumber(call.UserRecordNumber),
      PrintNumber(c.CallinfoLine9),
      r.Carry(10, c.LogonTime),
      r.Whole(11),
      r.Carry(12, c.Conferences),
      PrintNumber(c.CallinfoLine13),
      PrintNumber(c.CallinfoLine14),
      PrintNumber(c.DownloadKLimit),
      PrintNumber(c.DownloadKToday),
      r.Carry(17, c.HomePhone),
      r.Carry(18, c.LastDateOn),
      c.ExpertFlag == "N" ? "NOVICE" : "EXPERT",
      r.Carry(20, c.Protocol),
      r.Carry(21, c.CallinfoLine21),
      PrintNumber(c.TimesOn),
      PrintNumber(c.ScreenLength),
      PrintNumber(c.CallinfoLine24),
      PrintNumber(c.UploadCount),
      PrintNumber(c.DownloadCount),
      " " + std::to_string(call.DataBits),
      call.StartedLocal ? "LOCAL" : "REMOTE",
  };
  out = RewriteDropLines(written, 28, lines, old);
  return "";
}

}  // namespace morv::door
