// Checks of the harness itself against small system programs whose output is
// known, so that a failing game test points at the game, not the harness.
#include "tests/e2e/pty_terminal.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace morv::e2e {
namespace {

// Prints `text` (printf escapes allowed) and ends.
void RunPrintf(PtyTerminal& term, const std::string& text, int rows = 25,
               int cols = 80) {
  ASSERT_TRUE(
      term.Start("/bin/sh", {"-c", "printf '" + text + "'"}, "/", rows, cols));
  ASSERT_EQ(0, term.WaitForExit()) << term.Dump();
}

TEST(PtyTerminalTest, ReadsTextAndPositions) {
  PtyTerminal term;
  RunPrintf(term, "first line\\nsecond\\033[5;10Hat 5,10\\033[7;3H");
  EXPECT_EQ("first line", term.RowText(1));
  EXPECT_EQ("second", term.RowText(2));
  EXPECT_EQ("         at 5,10", term.RowText(5));
  EXPECT_EQ(std::string(80, ' '), term.RowText(3, /*trim=*/false));
  EXPECT_EQ(std::make_pair(5, 10), term.Find("at 5,10"));
  EXPECT_EQ(std::make_pair(0, 0), term.Find("absent"));
  EXPECT_EQ(7, term.CursorRow());
  EXPECT_EQ(3, term.CursorCol());
}

TEST(PtyTerminalTest, ReadsUtf8BoxCharacters) {
  PtyTerminal term;
  RunPrintf(term, "\\342\\225\\224\\342\\225\\220\\342\\226\\222x");  // ╔═▒x
  EXPECT_EQ("╔", term.CellAt(1, 1).text);
  EXPECT_EQ("═", term.CellAt(1, 2).text);
  EXPECT_EQ("▒", term.CellAt(1, 3).text);
  EXPECT_EQ("x", term.CellAt(1, 4).text);
  EXPECT_EQ("╔═▒x", term.RowText(1));
  EXPECT_EQ(std::make_pair(1, 4), term.Find("x"));
}

// Each case writes "X" with an SGR sequence and names the PC colours the
// cell must read as.
struct ColourCase {
  const char* name;
  const char* sgr;
  int fg;
  int bg;
  bool blink;
};

// Names the case in test listings.
void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

class PtyColourTest : public testing::TestWithParam<ColourCase> {};

TEST_P(PtyColourTest, MapsTerminalColoursToPcColours) {
  const ColourCase& c = GetParam();
  PtyTerminal term;
  RunPrintf(term, std::string("\\033[") + c.sgr + "mX\\033[0m");
  Cell cell = term.CellAt(1, 1);
  EXPECT_EQ("X", cell.text);
  EXPECT_EQ(c.fg, cell.fg);
  EXPECT_EQ(c.bg, cell.bg);
  EXPECT_EQ(c.blink, cell.blink);
}

INSTANTIATE_TEST_SUITE_P(
    Sgr, PtyColourTest,
    testing::Values(
        ColourCase{"Default", "0", 7, 0, false},
        ColourCase{"RedOnBlue", "31;44", 4, 1, false},
        ColourCase{"YellowOnCyan", "33;46", 6, 3, false},
        ColourCase{"BoldRedIsLightRed", "1;31;40", 12, 0, false},
        ColourCase{"BoldBlueIsLightBlue", "1;34;41", 9, 4, false},
        ColourCase{"BrightYellow", "93;45", 14, 5, false},
        ColourCase{"Indexed256LightCyan", "38;5;14;48;5;1", 11, 4, false},
        ColourCase{"ReverseOfDefaults", "7", 0, 7, false},
        ColourCase{"ReverseSwapsColours", "7;32;44", 1, 2, false},
        ColourCase{"BlinkingCyanOnMagenta", "5;36;45", 3, 5, true},
        ColourCase{"HighColourOutsideSixteen", "38;5;100", -1, 0, false}),
    [](const testing::TestParamInfo<ColourCase>& info) {
      return std::string(info.param.name);
    });

TEST(PtyTerminalTest, ChildGetsFixedEnvironmentAndDirectory) {
  setenv("COLUMNS", "132", 1);
  setenv("LINES", "50", 1);
  setenv("LC_TIME", "de_DE.UTF-8", 1);
  std::string dir = std::filesystem::temp_directory_path().string();
  PtyTerminal term;
  ASSERT_TRUE(
      term.Start("/bin/sh",
                 {"-c",
                  "echo \"$TERM|$LANG|$LC_ALL|${COLUMNS-none}|${LINES-none}|"
                  "${LC_TIME-none}|$TZ|$EXTRA\"; pwd"},
                 dir, 25, 80, {{"EXTRA", "given"}}));
  EXPECT_EQ(0, term.WaitForExit()) << term.Dump();
  unsetenv("COLUMNS");
  unsetenv("LINES");
  unsetenv("LC_TIME");
  EXPECT_EQ("xterm-256color|C.UTF-8|C.UTF-8|none|none|none|UTC|given",
            term.RowText(1));
  EXPECT_EQ(std::filesystem::canonical(dir).string(), term.RowText(2));
}

TEST(PtyTerminalTest, TypedKeysReachTheProgram) {
  PtyTerminal term;
  ASSERT_TRUE(
      term.Start("/bin/sh", {"-c", "read line; echo \"got <$line>\""}, "/"));
  term.Send("hello\r");
  EXPECT_TRUE(term.WaitForText("got <hello>")) << term.Dump();
  EXPECT_EQ(0, term.WaitForExit());
}

TEST(PtyTerminalTest, ReportsExitStatusAndSignal) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start("/bin/sh", {"-c", "exit 3"}, "/"));
  EXPECT_EQ(3, term.WaitForExit());
  ASSERT_TRUE(term.Start("/bin/sh", {"-c", "kill -TERM $$"}, "/"));
  EXPECT_EQ(128 + 15, term.WaitForExit());
}

TEST(PtyTerminalTest, SeesTheLineDisciplineTheProgramLeft) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start("/bin/sh", {"-c", "exit 0"}, "/"));
  EXPECT_EQ(0, term.WaitForExit());
  EXPECT_TRUE(term.Cooked());
  ASSERT_TRUE(term.Start("/bin/sh", {"-c", "stty raw -echo"}, "/"));
  EXPECT_EQ(0, term.WaitForExit());
  EXPECT_FALSE(term.Cooked());
}

TEST(PtyTerminalTest, WaitGivesUpOnTimeOut) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start("/bin/sh", {"-c", "read x"}, "/"));
  EXPECT_FALSE(term.WaitForText("never", 200));
  EXPECT_EQ(-1, term.WaitForExit(200));
  EXPECT_TRUE(term.Running());
}

TEST(PtyTerminalTest, ResizeReachesTheProgram) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start(
      "/bin/sh",
      {"-c",
       "trap 'stty size; exit 0' WINCH; stty size; while :; do read x; "
       "done"},
      "/", 25, 80));
  ASSERT_TRUE(term.WaitForText("25 80")) << term.Dump();
  term.Resize(30, 100);
  EXPECT_EQ(30, term.rows());
  EXPECT_EQ(100, term.cols());
  // The trap runs once the interrupted read returns.
  EXPECT_TRUE(term.WaitForText("30 100")) << term.Dump();
  EXPECT_EQ(0, term.WaitForExit());
}

TEST(PtyTerminalTest, KeepsTheAlternateScreenAsItWasLeft) {
  PtyTerminal term;
  ASSERT_TRUE(term.Start("/bin/sh",
                         {"-c",
                          "printf 'before\\033[?1049h\\033[2J\\033[3;4H"
                          "\\033[1;32mInside'; read x; printf '\\033[?1049l'; "
                          "printf ' after'"},
                         "/"));
  ASSERT_TRUE(term.WaitForTextAt(3, 4, "Inside")) << term.Dump();
  EXPECT_TRUE(term.AltScreen());
  term.Send("\r");
  EXPECT_EQ(0, term.WaitForExit());
  EXPECT_FALSE(term.AltScreen());
  EXPECT_EQ(std::make_pair(0, 0), term.Find("Inside"));
  EXPECT_EQ(std::make_pair(1, 1), term.Find("before"));
  ASSERT_EQ(1u, term.ScreensBeforeRestore().size());
  const Screen& left = term.ScreensBeforeRestore()[0];
  EXPECT_EQ("   Inside", left.RowText(3));
  EXPECT_EQ(10, left.At(3, 4).fg);
  EXPECT_TRUE(term.Shown(std::regex("Ins.de")));
  EXPECT_TRUE(term.Shown("Inside"));
  EXPECT_TRUE(term.Shown(std::regex("before")));
  EXPECT_FALSE(term.Shown(std::regex("elsewhere")));
}

TEST(PtyTerminalTest, FlatTextJoinsWrappedLines) {
  PtyTerminal term;
  RunPrintf(term, "a message that is wrapped by the terminal", 5, 20);
  EXPECT_EQ("a message that is wr", term.RowText(1));
  EXPECT_TRUE(term.Shown(std::regex("wrapped by the terminal")));
}

}  // namespace
}  // namespace morv::e2e
