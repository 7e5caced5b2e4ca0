// CALLINFO.BBS: 29 and 36 lines, the speed codes, local calls and the
// rewrite.
#include "door/callinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morv::door {
namespace {

// A 36-line CALLINFO.BBS of a remote caller at 2400 on COM1.
std::vector<std::string> CallinfoLines() {
  return {"JIM HARRER",
          "0",
          "Bakersfield, CA",
          "1000",
          "120",
          "COLOR",
          "WCATIS#1",
          "1",
          "9",
          "12:44",
          "12:44 05/08/89",
          "ABCDEFGHIJKLMNOYZ",
          "3",
          "100",
          "200",
          "10.5",
          "555-555-5555",
          "05/08/89 12:44",
          "NOVICE",
          "Ymodem/G",
          "04/24/89",
          "190",
          "23",
          "808",
          "4",
          "2",
          "8",
          "REMOTE",
          "COM1",
          "06/26/58",
          "57600",
          "FALSE",
          "Normal Connection",
          "05/08/89 13:44",
          "1",
          "0"};
}

std::string Join(const std::vector<std::string>& lines, const std::string& eol,
                 size_t count = 99) {
  std::string out;
  for (size_t i = 0; i < count && i < lines.size(); ++i) out += lines[i] + eol;
  return out;
}

TEST(ParseCallinfo, Fields) {
  for (size_t count : {29u, 36u}) {
    DropCall call;
    ASSERT_EQ("", ParseCallinfo(Join(CallinfoLines(), "\r\n", count), call));
    const CallerRecord& c = call.Caller;
    EXPECT_EQ("JIM HARRER", c.UserName);
    EXPECT_EQ("JIM ", c.FirstName);
    EXPECT_EQ(2400, call.ConnectSpeed);
    EXPECT_EQ("Bakersfield, CA", c.CallerCity);
    EXPECT_EQ(1000, c.SecurityLevel);
    EXPECT_EQ(120, call.MinutesGranted);
    EXPECT_EQ(1, call.AnsiEnabled);
    EXPECT_EQ("WCATIS#1", c.Password);
    EXPECT_EQ(1, call.UserRecordNumber);
    EXPECT_EQ(9, c.CallinfoLine9);
    EXPECT_EQ("12:44", c.LogonTime);
    EXPECT_EQ("ABCDEFGHIJKLMNOYZ", c.Conferences);
    EXPECT_EQ(3, c.CallinfoLine13);
    EXPECT_EQ(100, c.CallinfoLine14);
    EXPECT_EQ(200, c.DownloadKLimit);
    EXPECT_EQ(10.5, c.DownloadKToday);
    EXPECT_EQ("555-555-5555", c.HomePhone);
    EXPECT_EQ("05/08/89 12:44", c.LastDateOn);
    EXPECT_EQ("N", c.ExpertFlag);
    EXPECT_EQ("Ymodem/G", c.Protocol);
    EXPECT_EQ("04/24/89", c.CallinfoLine21);
    EXPECT_EQ(190, c.TimesOn);
    EXPECT_EQ(23, c.ScreenLength);
    EXPECT_EQ(808, c.CallinfoLine24);
    EXPECT_EQ(4, c.UploadCount);
    EXPECT_EQ(2, c.DownloadCount);
    EXPECT_EQ(8, call.DataBits);
    EXPECT_EQ(1, call.CommPort);
    EXPECT_EQ(1, call.NodeNumber);
  }
}

TEST(ParseCallinfo, SpeedCodesAndLocalCalls) {
  struct {
    std::string code, line28;
    size_t count;
    int32_t speed;
    std::string error;
  } cases[] = {
      {"0", "REMOTE", 29, 2400, ""},
      {"1", "REMOTE", 29, 300, ""},
      {"2", "REMOTE", 29, 1200, ""},
      {"3", "REMOTE", 29, 9600, ""},
      {"4", "REMOTE", 29, 19200, ""},
      {"5", "REMOTE", 29, 1, ""},
      {"6", "REMOTE", 29, 38400, ""},
      {"7", "REMOTE", 36, 57600, ""},
      {"3", "LOCAL", 29, 1, ""},
      {"7", "REMOTE", 29, 0,
       "has 29 lines; CALLINFO.BBS with speed code 7 has at least 31"},
      {"8", "REMOTE", 29, 0,
       "line 2 (speed code): \"8\" is out of range (0 to 7)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = CallinfoLines();
    lines[1] = c.code;
    lines[27] = c.line28;
    DropCall call;
    EXPECT_EQ(c.error, ParseCallinfo(Join(lines, "\n", c.count), call))
        << c.code;
    if (c.error.empty()) {
      EXPECT_EQ(c.speed, call.ConnectSpeed) << c.code;
    }
  }
  std::vector<std::string> lines = CallinfoLines();
  lines[26] = "7";
  DropCall call;
  ASSERT_EQ("", ParseCallinfo(Join(lines, "\n"), call));
  EXPECT_EQ(7, call.DataBits);
  for (size_t count = 0; count < 29; ++count)
    EXPECT_NE("", ParseCallinfo(Join(CallinfoLines(), "\r\n", count), call))
        << count;
}

TEST(FormatCallinfo, RewriteSaysHowTheCallBegan) {
  std::string old = Join(CallinfoLines(), "\r\n");
  DropCall call;
  ASSERT_EQ("", ParseCallinfo(old, call));
  call.MinutesLeft = -2;  // after a time-up
  call.AnsiEnabled = 0;
  call.StartedLocal = false;  // a carrier loss later makes the call local
  call.ConnectSpeed = 1;
  std::string out;
  ASSERT_EQ("", FormatCallinfo(call, old, out));
  std::vector<std::string> want = {"JIM HARRER",
                                   " 0 ",
                                   "Bakersfield, CA",
                                   " 1000 ",
                                   " 0 ",
                                   "MONO",
                                   "WCATIS#1",
                                   " 1 ",
                                   " 9 ",
                                   "12:44",
                                   "12:44 05/08/89",
                                   "ABCDEFGHIJKLMNOYZ",
                                   " 3 ",
                                   " 100 ",
                                   " 200 ",
                                   " 10.5 ",
                                   "555-555-5555",
                                   "05/08/89 12:44",
                                   "NOVICE",
                                   "Ymodem/G",
                                   "04/24/89",
                                   " 190 ",
                                   " 23 ",
                                   " 808 ",
                                   " 4 ",
                                   " 2 ",
                                   " 8",
                                   "REMOTE"};
  std::vector<std::string> all = CallinfoLines();
  std::vector<std::string> rest(all.begin() + 28, all.end());
  EXPECT_EQ(Join(want, "\r\n") + Join(rest, "\r\n"), out);

  call.StartedLocal = true;
  call.Caller.ExpertFlag = "Y";
  ASSERT_EQ("", FormatCallinfo(call, old, out));
  DropLines lines = SplitDropLines(out);
  EXPECT_EQ("EXPERT", lines.lines[18]);
  EXPECT_EQ("LOCAL", lines.lines[27]);
  EXPECT_EQ(36u, lines.lines.size());
}

}  // namespace
}  // namespace morv::door
