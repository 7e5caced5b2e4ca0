// DORINFOx.DEF reader and rewrite.
#include "door/dorinfo.h"

#include <algorithm>

#include "common/text.h"

namespace morv::door {
namespace {

constexpr char kLayout[] = "DORINFOx.DEF";

}  // namespace

std::string ParseDorinfo(std::string_view bytes, DropCall& call) {
  DropLines lines = SplitDropLines(bytes);
  DropLineReader r(lines);
  if (!r.Need(kDorinfoLines, kLayout)) return r.error();
  call = DropCall();
  CallerRecord& c = call.Caller;

  std::string port = UpperCase(Trim(r.Whole(4)));
  bool local = port.rfind("COM0", 0) == 0;

  // "2400 BAUD,N,8,1": the speed before the blank, the data bits eight
  // places after it.
  std::string speed_line = r.Whole(5);
  size_t blank = speed_line.find(' ');
  int32_t speed = 0;
  if (blank == std::string::npos) {
    r.Fail(
        5, "speed",
        "\"" + speed_line + "\" is not a speed line such as 2400 BAUD,N,8,1");
  } else {
    double value = 0;
    if (!ParseNumberText(speed_line.substr(0, blank), value) || blank == 0)
      r.Fail(5, "speed", "\"" + speed_line + "\" does not begin with a speed");
    else if (value < 0 || value >= 2147483648.0)
      r.Fail(5, "speed", "\"" + speed_line + "\" gives a speed out of range");
    if (r.ok()) speed = static_cast<int32_t>(value);
    if (speed == 0) local = true;
    char bits = blank + 8 < speed_line.size() ? speed_line[blank + 8] : '\0';
    if (bits != '7' && bits != '8' && r.ok())
      r.Fail(
          5, "speed",
          "\"" + speed_line + "\" gives no data bits (7 or 8) after BAUD,N,");
    call.DataBits = bits == '7' ? 7 : 8;
  }
  r.WholeNumber(6, "line 6");  // kept for the rewrite, which writes it again
  c.FirstName = CleanText(r.Whole(7));
  std::string last = CleanText(r.Whole(8));
  c.UserName =
      Trim(last).empty() ? TrimRight(c.FirstName) : c.FirstName + " " + last;
  c.CallerCity = CleanText(r.Whole(9));
  long long graphics = r.WholeNumber(10, "graphics", 0, 255);
  call.AnsiEnabled = graphics > 2 ? 1 : static_cast<int>(graphics);
  c.SecurityLevel = static_cast<int32_t>(r.WholeNumber(11, "security level"));
  call.MinutesGranted =
      static_cast<int>(r.WholeNumber(12, "minutes left", -1440, 1000000));

  if (!local &&
      (port.size() < 4 || port.rfind("COM", 0) != 0 || PortDigit(port[3]) < 0))
    r.Fail(4, "port", "\"" + r.Whole(4) + "\" is not a port name such as COM1");
  if (!r.ok()) return r.error();
  call.ConnectSpeed = local ? 1 : speed;
  call.CommPort = local ? 0 : PortDigit(port[3]);
  call.NodeNumber = 1;
  return "";
}

std::string FormatDorinfo(const DropCall& call, std::string_view old,
                          std::string& out) {
  DropLines lines = SplitDropLines(old);
  DropLineReader r(lines);
  if (!r.Need(kDorinfoLines, kLayout)) return r.error();
  long long line6 = r.WholeNumber(6, "line 6");
  if (!r.ok()) return r.error();
  const CallerRecord& c = call.Caller;
  const std::string written[kDorinfoLines] = {
      r.Whole(1),
      r.Whole(2),
      r.Whole(3),
      r.Whole(4),
      r.Whole(5),
      PrintNumber(static_cast<double>(line6)),
      r.Carry(7, c.FirstName),
      r.Whole(8),
      r.Carry(9, c.CallerCity),
      PrintNumber(call.AnsiEnabled),
      PrintNumber(c.SecurityLevel),
      PrintNumber(std::max(call.MinutesLeft, 0)),
  };
  out = RewriteDropLines(written, kDorinfoLines, lines, old);
  return "";
}

}  // namespace morv::door
