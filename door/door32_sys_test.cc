// DOOR32.SYS: the three comm types, the alias as the caller's name, and
// garbled files.
#include "door/door32_sys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morv::door {
namespace {

std::string Door32(const std::string& comm, const std::string& handle,
                   const std::string& alias = "Wolf",
                   const std::string& eol = "\n") {
  std::vector<std::string> lines = {comm, handle,     "115200", "Test BBS",
                                    "12", "Jane Doe", alias,    "30",
                                    "45", "1",        "4"};
  std::string out;
  for (const std::string& line : lines) out += line + eol;
  return out;
}

TEST(ParseDoor32Sys, CommTypesNameTheLine) {
  struct {
    std::string comm, handle;
    std::string kind, device;
    int line_handle, port;
  } cases[] = {
      {"0", "-1", "STDIO", "", -1, 0},
      {"1", "2", "TTY", "/dev/ttyS1", -1, 2},
      {"2", "7", "SOCKET", "", 7, 0},
  };
  for (const auto& c : cases) {
    DropCall call;
    ASSERT_EQ("", ParseDoor32Sys(Door32(c.comm, c.handle), call)) << c.comm;
    EXPECT_EQ(c.kind, call.LineKind);
    EXPECT_EQ(c.device, call.LineDevice);
    EXPECT_EQ(c.line_handle, call.LineHandle);
    EXPECT_EQ(c.port, call.CommPort);
    EXPECT_EQ(115200, call.ConnectSpeed);
    EXPECT_EQ("Wolf", call.Caller.UserName);
    EXPECT_EQ(12, call.UserRecordNumber);
    EXPECT_EQ(30, call.Caller.SecurityLevel);
    EXPECT_EQ(45, call.MinutesGranted);
    EXPECT_EQ(1, call.AnsiEnabled);
    EXPECT_EQ(4, call.NodeNumber);
  }
}

TEST(ParseDoor32Sys, RealNameWithoutAliasAndEmulations) {
  DropCall call;
  ASSERT_EQ("", ParseDoor32Sys(Door32("2", "5", "", "\r\n"), call));
  EXPECT_EQ("Jane Doe", call.Caller.UserName);
  EXPECT_EQ("Jane", call.Caller.FirstName);
  std::string text = Door32("2", "5");
  const struct {
    char emulation;
    int ansi;
  } emulations[] = {{'0', 0}, {'1', 1}, {'2', 2}, {'3', 1}, {'4', 1}};
  for (const auto& e : emulations) {
    std::string changed = text;
    changed[changed.find("45\n1\n") + 3] = e.emulation;
    ASSERT_EQ("", ParseDoor32Sys(changed, call)) << e.emulation;
    EXPECT_EQ(e.ansi, call.AnsiEnabled) << e.emulation;
  }
}

TEST(ParseDoor32Sys, GarbledFilesAreRefused) {
  struct {
    std::string text, error;
  } cases[] = {
      {Door32("3", "5"), "line 1 (comm type): \"3\" is out of range (0 to 2)"},
      {Door32("2", "-1"),
       "line 2 (handle): a socket call needs its descriptor, not -1"},
      {Door32("1", "0"),
       "line 2 (handle): a serial call needs its COM port number, not 0"},
      {Door32("two", "5"), "line 1 (comm type): \"two\" is not a number"},
      {"2\n5\n115200\n", "has 3 lines; DOOR32.SYS has at least 11"},
  };
  for (const auto& c : cases) {
    DropCall call;
    EXPECT_EQ(c.error, ParseDoor32Sys(c.text, call));
  }
  std::string whole = Door32("2", "5");
  for (size_t cut = 0; cut + 2 < whole.size(); ++cut) {
    DropCall call;
    EXPECT_NE("", ParseDoor32Sys(whole.substr(0, cut), call)) << cut;
  }
}

}  // namespace
}  // namespace morv::door
