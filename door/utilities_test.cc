// Random numbers, ANSI music, interruptible listings and the string cutter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "door/door_command.h"
#include "tests/support/test_door.h"

namespace morv::door {
namespace {

TEST(ScreenFile, NamesTheHostAndTheProcess) {
  // Nodes on two machines that share the game directory may have the same
  // process number; the host name keeps their console images apart.
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  std::string expected_host;
  for (const char* c = host; *c != '\0' && expected_host.size() < 32; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c)) || *c == '-' || *c == '_')
      expected_host += *c;
  TestDoor t;
  std::string pid = std::to_string(getpid());
  EXPECT_EQ(t.ScreenFileName(),
            "PW40-" + (expected_host.empty() ? "" : expected_host + "-") + pid +
                ".BSV");
}

TEST(RandomNumber, StaysBelowHighAndReachesEveryValue) {
  TestDoor t;
  t.SeedRandom(7);
  std::set<int> seen;
  for (int i = 0; i < 600; ++i) {
    int n = t.door.RandomNumber(1, 7);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 6);
    seen.insert(n);
  }
  EXPECT_EQ(6u, seen.size());
  EXPECT_EQ(5, t.door.RandomNumber(5, 5));
}

// The game passes real bounds (a crowd up to F x k) and, when no troop is
// left, a low above the high: RandomNumber(1, 0) gives 0 (1 only when the
// draw is exactly 0).
TEST(RandomNumber, RealBoundsWideSpansAndLowAboveHigh) {
  TestDoor t;
  t.SeedRandom(3);
  std::set<int64_t> halves, reversed;
  int64_t widest = 0;
  for (int i = 0; i < 2000; ++i) {
    int64_t n = t.door.RandomNumber(3, 4.5);
    ASSERT_TRUE(n == 3 || n == 4) << n;
    halves.insert(n);
    reversed.insert(t.door.RandomNumber(1, 0));
    int64_t wide = t.door.RandomNumber(0, 6e9);
    ASSERT_GE(wide, 0);
    ASSERT_LT(wide, int64_t{6000000000});
    widest = std::max(widest, wide);
  }
  EXPECT_EQ(2u, halves.size());
  EXPECT_EQ(std::set<int64_t>{0}, reversed);
  EXPECT_GT(widest, int64_t{3000000000}) << "no cut at the 32-bit range";
  EXPECT_EQ(1, t.door.RandomNumber(1, 1));
}

TEST(RandomNumber, DrawsWithinOneClockTickDiffer) {
  TestDoor t;
  t.SeedRandom(1);
  std::set<int> seen;
  for (int i = 0; i < 20; ++i) seen.insert(t.door.RandomNumber(0, 1000000));
  EXPECT_GT(seen.size(), 15u);
}

TEST(PlayMusic, GoesOnlyToATerminalThatPlaysIt) {
  TestDoor t;
  t.MakeRemote(1);
  t.door.PlayMusic("L8AAB", 1);
  EXPECT_EQ("", t.line.sent) << "any other terminal would print the notes";

  t.door.state.AnsiMusic = 1;
  t.door.state.Call.AnsiEnabled = 0;
  t.door.PlayMusic("L8AAB", 1);
  t.door.state.Call.AnsiEnabled = 1;
  t.door.PlayMusic("L8AAB", 0);
  t.door.PlayMusic("", 1);
  EXPECT_EQ("", t.line.sent);

  t.door.PlayMusic("L8AAB", 1);
  EXPECT_EQ("\x1b[|L8AAB\x0e", t.line.sent);
  EXPECT_EQ("", t.Row(1)) << "the console shows nothing";
  t.door.PrintText("after", 0, 0, 7);
  EXPECT_EQ("after", t.Row(1)) << "later texts reach the console again";
}

TEST(ShowTextLines, CentresAndStopsOnABlank) {
  TestDoor t;
  std::vector<std::string> lines = {"", "first", "second", "third"};
  t.door.ShowTextLines(lines, 1, 3);
  EXPECT_EQ(std::string(36, ' ') + "first", t.Row(1));  // column 37
  EXPECT_EQ("third", t.Row(3).substr(36));

  TestDoor s;
  s.console.Type(" ");
  s.door.ShowTextLines(lines, 0, 3);
  EXPECT_EQ("first", s.Row(1));
  EXPECT_EQ("", s.Row(2));
  EXPECT_EQ(1, s.CursorRow()) << "no line end after the stopped line";

  TestDoor n;
  n.door.state.NonStop = 1;
  n.console.Type(" ");
  n.door.ShowTextLines(lines, 0, 3);
  EXPECT_EQ("third", n.Row(3));
}

// The map's legend in a plain call: an answer the caller typed ahead is
// left for the prompt after it; his blank stops the legend and is taken.
TEST(ShowTextLines, LeavesTheCallersAnswersForTheNextPrompt) {
  std::vector<std::string> lines = {"", "first", "second", "third"};
  for (int non_stop : {0, 1}) {
    TestDoor t;
    t.MakeRemote(0);
    t.door.state.NonStop = non_stop;
    t.line.incoming = "5\r";
    t.door.ShowTextLines(lines, 0, 3);
    EXPECT_NE(std::string::npos, t.line.sent.find("third")) << non_stop;
    EXPECT_EQ("5", t.door.InputLine("? ", 12)) << non_stop;
  }
  TestDoor s;
  s.MakeRemote(0);
  s.line.incoming = " 7\r";
  s.door.ShowTextLines(lines, 0, 3);
  EXPECT_EQ(std::string::npos, s.line.sent.find("second"));
  EXPECT_EQ("7", s.door.InputLine("? ", 12));
}

TEST(CutText, RemovesARange) {
  EXPECT_EQ("ADEF", CutText("ABCDEF", 2, 3));
  EXPECT_EQ("", CutText("ABCDEF", 1, 6));
  EXPECT_EQ("ABCDEF", CutText("ABCDEF", 7, 9));
  EXPECT_EQ("F", CutText("ABCDEF", 0, 5));
}

}  // namespace
}  // namespace morv::door
