// DOOR.SYS: the 31 lines the door reads, the rewrite, and what a BBS of
// today writes (LF ends, lower-case names, 52 lines, speeds above 38400).
#include "door/door_sys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morv::door {
namespace {

// A 52-line DOOR.SYS of a remote caller on node 2.
std::vector<std::string> DoorSysLines() {
  std::vector<std::string> lines = {
      "COM1:",
      "57600",
      "8",
      "2",
      "N",
      "Y",
      "N",
      "Y",
      "Y",
      "JOHN SMITH",
      "Springfield, IL",
      "217-555-1234",
      "217-555-9876",
      "SECRET",
      "100",
      "42",
      "12/25/25",
      "2700",
      "45",
      "GR",
      "24",
      "N",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ",
      "3",
      "12/31/99",
      "17",
      "Z",
      "5",
      "7",
      "123.5",
      "2048"};
  for (int line = 32; line <= 52; ++line)
    lines.push_back("extra " + std::to_string(line));
  return lines;
}

std::string Join(const std::vector<std::string>& lines, const std::string& eol,
                 size_t count) {
  std::string out;
  for (size_t i = 0; i < count && i < lines.size(); ++i) out += lines[i] + eol;
  return out;
}

TEST(ParseDoorSys, ReadsEveryLineWhole) {
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    DropCall call;
    ASSERT_EQ("", ParseDoorSys(Join(DoorSysLines(), eol, 52), call)) << eol;
    const CallerRecord& c = call.Caller;
    EXPECT_EQ(57600, call.ConnectSpeed);
    EXPECT_EQ(1, call.CommPort);
    EXPECT_EQ(8, call.DataBits);
    EXPECT_EQ(2, call.NodeNumber);  // node 2 stays node 2
    EXPECT_EQ(-1, call.DisplayFlag);
    EXPECT_EQ(0, call.PrinterFlag);
    EXPECT_EQ(-1, call.LocalSound);
    EXPECT_EQ(-1, call.CallerAlarm);
    EXPECT_EQ("JOHN SMITH", c.UserName);
    EXPECT_EQ("JOHN ", c.FirstName);
    EXPECT_EQ("Springfield, IL", c.CallerCity);  // the comma ends nothing
    EXPECT_EQ("217-555-1234", c.HomePhone);
    EXPECT_EQ("217-555-9876", c.DataPhone);
    EXPECT_EQ("SECRET", c.Password);
    EXPECT_EQ(100, c.SecurityLevel);
    EXPECT_EQ(42, c.TimesOn);
    EXPECT_EQ("12/25/25", c.LastDateOn);
    EXPECT_EQ(45, call.MinutesGranted);
    EXPECT_EQ(1, call.AnsiEnabled);
    EXPECT_EQ(24, c.ScreenLength);
    EXPECT_EQ("N", c.ExpertFlag);
    EXPECT_EQ(62u, c.Conferences.size());  // not cut to a width
    EXPECT_EQ(3, c.ConferenceNumber);
    EXPECT_EQ("12/31/99", c.ExpirationDate);
    EXPECT_EQ(17, call.UserRecordNumber);
    EXPECT_EQ("Z", c.Protocol);
    EXPECT_EQ(5, c.UploadCount);
    EXPECT_EQ(7, c.DownloadCount);
    EXPECT_EQ(123.5, c.DownloadKToday);
    EXPECT_EQ(2048, c.DownloadKLimit);
  }
}

TEST(ParseDoorSys, LocalAndLockedSpeed) {
  std::vector<std::string> lines = DoorSysLines();
  DropCall call;
  lines[0] = "COM0:";
  ASSERT_EQ("", ParseDoorSys(Join(lines, "\r\n", 31), call));
  EXPECT_EQ(1, call.ConnectSpeed);
  EXPECT_EQ(0, call.CommPort);

  lines[0] = "COM2:";
  lines[4] = "Y";  // locked at 19200 whatever line 2 says
  ASSERT_EQ("", ParseDoorSys(Join(lines, "\r\n", 31), call));
  EXPECT_EQ(19200, call.ConnectSpeed);
  EXPECT_EQ(2, call.CommPort);
}

TEST(ParseDoorSys, GarbledFilesAreNamedAndRefused) {
  struct {
    size_t line;  // 1-based; 0 cuts the file instead
    std::string text;
    std::string error;
  } cases[] = {
      {1, "TCP", "line 1 (port): \"TCP\" is not a port name such as COM1:"},
      {1, "CO", "line 1 (port): \"CO\" is not a port name such as COM1:"},
      {2, "fast", "line 2 (speed): \"fast\" is not a number"},
      {15, "high", "line 15 (security level): \"high\" is not a number"},
      {16, "99999",
       "line 16 (times on): \"99999\" is out of range (-32768 to 32767)"},
      {19, "45 minutes",
       "line 19 (minutes left): \"45 minutes\" is not a number"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = DoorSysLines();
    lines[c.line - 1] = c.text;
    DropCall call;
    EXPECT_EQ(c.error, ParseDoorSys(Join(lines, "\r\n", 31), call)) << c.text;
  }
  // Every cut before line 31 begins is refused.
  std::string whole = Join(DoorSysLines(), "\r\n", 31);
  for (size_t cut = 0; cut <= Join(DoorSysLines(), "\r\n", 30).size(); ++cut) {
    DropCall call;
    std::string error = ParseDoorSys(whole.substr(0, cut), call);
    EXPECT_NE("", error) << "cut at " << cut;
  }
  DropCall call;
  EXPECT_EQ("has 30 lines; DOOR.SYS has at least 31",
            ParseDoorSys(Join(DoorSysLines(), "\n", 30), call));
}

TEST(FormatDoorSys, WritesTheCallBackAndKeepsTheRest) {
  for (const char* eol : {"\r\n", "\n"}) {
    std::string old = Join(DoorSysLines(), eol, 52) + "\x1a";
    DropCall call;
    ASSERT_EQ("", ParseDoorSys(old, call));
    call.DisplayFlag = 0;
    call.PrinterFlag = -1;
    call.AnsiEnabled = 0;
    call.MinutesLeft = 45;
    std::string out;
    ASSERT_EQ("", FormatDoorSys(call, old, out));
    std::vector<std::string> want = {"COM1:",
                                     " 57600 ",
                                     " 8 ",
                                     " 2 ",
                                     "N",
                                     "N",
                                     "Y",
                                     "Y",
                                     "Y",
                                     "JOHN SMITH",
                                     "Springfield, IL",
                                     "217-555-1234",
                                     "217-555-9876",
                                     "SECRET",
                                     " 100 ",
                                     " 42 ",
                                     "12/25/25",
                                     " 2700 ",
                                     " 45 ",
                                     "NG",
                                     " 24 ",
                                     "N",
                                     DoorSysLines()[22],
                                     " 3 ",
                                     "12/31/99",
                                     " 17 ",
                                     "Z",
                                     " 5 ",
                                     " 7 ",
                                     " 123.5 ",
                                     " 2048 "};
    std::string expected = Join(want, eol, 31) +
                           Join(DoorSysLines(), eol, 52)
                               .substr(Join(DoorSysLines(), eol, 31).size()) +
                           "\x1a";
    EXPECT_EQ(expected, out)
        << "line end " << (eol[0] == '\r' ? "CR LF" : "LF");
  }
}

TEST(FormatDoorSys, TimeUpAndLongCallsAreClamped) {
  std::string old = Join(DoorSysLines(), "\r\n", 31);
  DropCall call;
  ASSERT_EQ("", ParseDoorSys(old, call));
  struct {
    int minutes;
    std::string seconds_line, minutes_line;
  } cases[] = {
      {-3, " 0 ", " 0 "}, {0, " 0 ", " 0 "}, {600, " 32767 ", " 600 "}};
  for (const auto& c : cases) {
    call.MinutesLeft = c.minutes;
    std::string out;
    ASSERT_EQ("", FormatDoorSys(call, old, out));
    DropLines lines = SplitDropLines(out);
    ASSERT_EQ(31u, lines.lines.size());
    EXPECT_EQ(c.seconds_line, lines.lines[17]) << c.minutes;
    EXPECT_EQ(c.minutes_line, lines.lines[18]) << c.minutes;
  }
  std::string out;
  EXPECT_EQ("has 4 lines; DOOR.SYS has at least 31",
            FormatDoorSys(call, Join(DoorSysLines(), "\r\n", 4), out));
}

}  // namespace
}  // namespace morv::door
