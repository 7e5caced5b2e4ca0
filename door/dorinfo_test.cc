// DORINFOx.DEF: 12 and 13 lines, the speed line, local calls and the
// rewrite.
#include "door/dorinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morv::door {
namespace {

std::vector<std::string> DorinfoLines() {
  return {"Test BBS",
          "SAM",
          "SYSOP",
          "COM2",
          "38400 BAUD,N,8,1",
          "0",
          "JOHN",
          "SMITH",
          "Springfield, IL",
          "2",
          "50",
          "60",
          "-1"};
}

std::string Join(const std::vector<std::string>& lines, const std::string& eol,
                 size_t count = 99) {
  std::string out;
  for (size_t i = 0; i < count && i < lines.size(); ++i) out += lines[i] + eol;
  return out;
}

TEST(ParseDorinfo, Fields) {
  for (size_t count : {12u, 13u}) {
    DropCall call;
    ASSERT_EQ("", ParseDorinfo(Join(DorinfoLines(), "\n", count), call))
        << count;
    EXPECT_EQ(2, call.CommPort);
    EXPECT_EQ(38400, call.ConnectSpeed);
    EXPECT_EQ(8, call.DataBits);
    EXPECT_EQ("JOHN", call.Caller.FirstName);
    EXPECT_EQ("JOHN SMITH", call.Caller.UserName);
    EXPECT_EQ("Springfield, IL", call.Caller.CallerCity);
    EXPECT_EQ(2, call.AnsiEnabled);
    EXPECT_EQ(50, call.Caller.SecurityLevel);
    EXPECT_EQ(60, call.MinutesGranted);
    EXPECT_EQ(1, call.NodeNumber);
    EXPECT_EQ(0, call.LocalSound);
  }
}

TEST(ParseDorinfo, SpeedLinesAndPorts) {
  struct {
    std::string port, speed_line;
    int32_t speed;
    int comm_port, bits;
    std::string error;
  } cases[] = {
      {"COM1", "2400 BAUD,E,7,1", 2400, 1, 7, ""},
      {"COM1", "0 BAUD,N,8,1", 1, 0, 8, ""},
      {"COM0", "38400 BAUD,N,8,1", 1, 0, 8, ""},
      {"COM1", "115200 BAUD,N,8,1", 115200, 1, 8, ""},
      {"COM1", "2400", 0, 0, 0,
       "line 5 (speed): \"2400\" is not a speed line such as 2400 BAUD,N,8,1"},
      {"COM1", "2400 BAUD", 0, 0, 0,
       "line 5 (speed): \"2400 BAUD\" gives no data bits (7 or 8) after "
       "BAUD,N,"},
      {"COM1", "FAST BAUD,N,8,1", 0, 0, 0,
       "line 5 (speed): \"FAST BAUD,N,8,1\" does not begin with a speed"},
      // Found by fuzzing: a speed past any whole number was cast blindly.
      {"COM1", "1e999 BAUD,N,8,1", 0, 0, 0,
       "line 5 (speed): \"1e999 BAUD,N,8,1\" does not begin with a speed"},
      {"COM1", "9e99 BAUD,N,8,1", 0, 0, 0,
       "line 5 (speed): \"9e99 BAUD,N,8,1\" gives a speed out of range"},
      {"COM1", "-2400 BAUD,N,8,1", 0, 0, 0,
       "line 5 (speed): \"-2400 BAUD,N,8,1\" gives a speed out of range"},
      {"LINE", "2400 BAUD,N,8,1", 0, 0, 0,
       "line 4 (port): \"LINE\" is not a port name such as COM1"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = DorinfoLines();
    lines[3] = c.port;
    lines[4] = c.speed_line;
    DropCall call;
    EXPECT_EQ(c.error, ParseDorinfo(Join(lines, "\r\n"), call)) << c.speed_line;
    if (!c.error.empty()) continue;
    EXPECT_EQ(c.speed, call.ConnectSpeed) << c.speed_line;
    EXPECT_EQ(c.comm_port, call.CommPort) << c.speed_line;
    EXPECT_EQ(c.bits, call.DataBits) << c.speed_line;
  }
  for (size_t count = 0; count < 12; ++count) {
    DropCall call;
    EXPECT_EQ("has " + std::to_string(count) +
                  (count == 1 ? " line" : " lines") +
                  "; DORINFOx.DEF has at least 12",
              ParseDorinfo(Join(DorinfoLines(), "\r\n", count), call));
  }
}

TEST(FormatDorinfo, RewritesTheDoorsLinesAndKeepsTheRest) {
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    std::string old = Join(DorinfoLines(), eol);
    DropCall call;
    ASSERT_EQ("", ParseDorinfo(old, call));
    call.AnsiEnabled = 0;
    call.MinutesLeft = 12;
    std::string out;
    ASSERT_EQ("", FormatDorinfo(call, old, out));
    std::vector<std::string> want = {"Test BBS",
                                     "SAM",
                                     "SYSOP",
                                     "COM2",
                                     "38400 BAUD,N,8,1",
                                     " 0 ",
                                     "JOHN",
                                     "SMITH",
                                     "Springfield, IL",
                                     " 0 ",
                                     " 50 ",
                                     " 12 ",
                                     "-1"};
    EXPECT_EQ(Join(want, eol), out);
  }
}

}  // namespace
}  // namespace morv::door
