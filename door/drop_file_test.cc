// What the drop-file layouts share: line ends, the values of a line, the
// print form written back, cleaned names, and a rewrite that a kill cannot
// leave half done.
#include "door/drop_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/dos_file.h"
#include "tests/support/scoped_dir.h"

namespace morv::door {
namespace {

TEST(SplitDropLines, LineEndsCtrlZAndRewrites) {
  struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    std::string eol;
    std::string after_two;    // BytesAfterLine(.., 2)
    std::string rewrite_two;  // lines 1 and 2 rewritten as "A" and "B"
  } cases[] = {
      {"crlf",
       "a\r\nb\r\nc\r\n",
       {"a", "b", "c"},
       "\r\n",
       "c\r\n",
       "A\r\nB\r\nc\r\n"},
      {"lf", "a\nb\nc\n", {"a", "b", "c"}, "\n", "c\n", "A\nB\nc\n"},
      {"lone cr", "a\rb\rc\r", {"a", "b", "c"}, "\r", "c\r", "A\rB\rc\r"},
      {"no last end", "a\r\nb", {"a", "b"}, "\r\n", "", "A\r\nB\r\n"},
      {"ctrl-z",
       "a\r\nb\r\n\x1a",
       {"a", "b"},
       "\r\n",
       "\x1a",
       "A\r\nB\r\n\x1a"},
      {"ctrl-z ends the text",
       "a\nb\n\x1agarbage\n",
       {"a", "b"},
       "\n",
       "\x1agarbage\n",
       "A\nB\n\x1agarbage\n"},
      {"empty lines count",
       "a\r\n\r\nc\r\n",
       {"a", "", "c"},
       "\r\n",
       "c\r\n",
       "A\r\nB\r\nc\r\n"},
      {"no line end at all", "abc", {"abc"}, "\r\n", "", "A\r\nB\r\n"},
      // Found by fuzzing: written in the first line end (CR), line 2 ran
      // into the LF of the empty line 3, and line 3 was lost.
      {"mixed line ends",
       "a\rb\n\nc\r\n",
       {"a", "b", "", "c"},
       "\r",
       "\nc\r\n",
       "A\rB\n\nc\r\n"},
  };
  const std::string written[2] = {"A", "B"};
  for (const auto& c : cases) {
    DropLines lines = SplitDropLines(c.bytes);
    EXPECT_EQ(c.lines, lines.lines) << c.name;
    EXPECT_EQ(c.eol, lines.eol) << c.name;
    EXPECT_EQ(c.after_two, BytesAfterLine(c.bytes, lines, 2)) << c.name;
    EXPECT_EQ(c.rewrite_two, RewriteDropLines(written, 2, lines, c.bytes))
        << c.name;
  }
  // Found by fuzzing: a lone CR, then a line the rewrite leaves empty with
  // its LF, read as one CR LF, and the file lost a line.
  const std::string emptied[2] = {"A", ""};
  std::string bytes = "a\rb\nc\n";
  std::string out = RewriteDropLines(emptied, 2, SplitDropLines(bytes), bytes);
  EXPECT_EQ("A\r\n\nc\n", out);
  EXPECT_EQ((std::vector<std::string>{"A", "", "c"}),
            SplitDropLines(out).lines);
}

TEST(DropLineReader, NumbersAndTheirErrors) {
  DropLines lines = SplitDropLines(
      " 2400 \r\n\r\nabc\r\n1.5E+3\r\n70000\r\n2.5\r\n\"Smith, John\"\r\n");
  DropLineReader r(lines);
  EXPECT_EQ(2400, r.WholeNumber(1, "speed"));
  EXPECT_EQ(0, r.WholeNumber(2, "blank"));
  EXPECT_EQ(1500.0, r.Real(4, "real"));
  EXPECT_EQ(2, r.WholeNumber(6, "half"));  // halves go to the even neighbour
  EXPECT_EQ("Smith, John", r.Item(7));
  EXPECT_TRUE(r.ok());
  r.Short(5, "uploads");
  EXPECT_EQ("line 5 (uploads): \"70000\" is out of range (-32768 to 32767)",
            r.error());
  r.WholeNumber(3, "security level");  // the first fault is the one kept
  EXPECT_EQ("line 5 (uploads): \"70000\" is out of range (-32768 to 32767)",
            r.error());

  DropLineReader r2(lines);
  r2.WholeNumber(3, "security level");
  EXPECT_EQ("line 3 (security level): \"abc\" is not a number", r2.error());
  DropLineReader r3(lines);
  EXPECT_FALSE(r3.Need(31, "DOOR.SYS"));
  EXPECT_EQ("has 7 lines; DOOR.SYS has at least 31", r3.error());
}

TEST(ParseNumberText, Forms) {
  struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"0", true, 0},           {" -1 ", true, -1},
      {"+45", true, 45},        {"57600", true, 57600},
      {"115200", true, 115200}, {"3.25", true, 3.25},
      {"1D2", true, 100},       {"", true, 0},
      {"12a", false, 0},        {"--1", false, 0},
      {".", false, 0},          {"1E", false, 0},
      {"2400 BAUD", false, 0},
  };
  for (const auto& c : cases) {
    double value = -99;
    EXPECT_EQ(c.ok, ParseNumberText(c.text, value)) << c.text;
    if (c.ok) {
      EXPECT_EQ(c.value, value) << c.text;
    }
  }
}

TEST(DropFileText, PrintFormCleaningAndFirstNames) {
  EXPECT_EQ(" 2400 ", PrintNumber(2400));
  EXPECT_EQ("-1 ", PrintNumber(-1));
  EXPECT_EQ(" 0 ", PrintNumber(0));
  EXPECT_EQ(" 2.5 ", PrintNumber(2.5));
  EXPECT_EQ("CLS JOE", CleanText("@CLS@ JOE"));
  EXPECT_EQ("[31mRED", CleanText("\x1b[31mRED\x7f\x01"));
  // C1 controls (0x9B starts a control sequence on a terminal that takes
  // 8-bit controls) and 0xFF go; the letters above them stay.
  struct {
    const char* in;
    const char* out;
  } names[] = {
      {"EVIL\x9B"
       "2JX",
       "EVIL2JX"},
      {"\x80\x85\x9F"
       "ANN",
       "ANN"},
      {"BOB\xFF", "BOB"},
      {"J\xA4RGEN \xE1\xFE", "J\xA4RGEN \xE1\xFE"},
  };
  for (const auto& n : names) EXPECT_EQ(n.out, CleanText(n.in)) << n.in;
  EXPECT_EQ("JOHN ", FirstNameOf("JOHN SMITH", true));
  EXPECT_EQ("JOHN", FirstNameOf("JOHN SMITH", false));
  EXPECT_EQ("CHER", FirstNameOf("CHER", true));
}

// A rewrite killed at any moment leaves the old file or the new one,
// never a part of either.
TEST(DropFileRewrite, KillLeavesOldOrNewFile) {
  test::ScopedDir dir("morv_kill");
  const std::string old_bytes(256 * 1024, 'o');
  const std::string new_bytes(300 * 1024, 'n');
  dir.Write("DOOR.SYS", old_bytes);
  for (int round = 0; round < 16; ++round) {
    // The rewrite at exit trades names with the old file; the others
    // rename over it.
    const platform::Durability durability = round % 2
                                                ? platform::Durability::kSwapped
                                                : platform::Durability::kSynced;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i)
        platform::WriteWholeFile(dir.Path("DOOR.SYS"),
                                 i % 2 ? old_bytes : new_bytes, durability);
    }
    usleep(2000 + round / 2 * 1500);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::string now = dir.Read("DOOR.SYS");
    EXPECT_TRUE(now == old_bytes || now == new_bytes)
        << "round " << round << ": " << now.size() << " bytes";
  }
}

}  // namespace
}  // namespace morv::door
