// The scoreboard as a caller sees it and as the bulletin holds it: a name
// holding the door's "@" codes is shown as typed, never acted on.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "tests/e2e/door_texts.h"
#include "tests/e2e/game_dir.h"
#include "tests/e2e/pty_terminal.h"

#ifndef MORV60_PATH
#error "MORV60_PATH must name the game door"
#endif

namespace morv::e2e {
namespace {

std::string DoorSys(const std::string& user) {
  const std::vector<std::string> lines = {
      "COM1:",    "38400",  "8",  "1",  "N",           "Y",
      "N",        "Y",      "Y",  user, "Springfield", "555-1234",
      "555-4321", "SECRET", "10", "5",  "01-01-24",    "3600",
      "60",       "NG",     "24", "N",  "1",           "0",
      "12-31-99", "7",      "Z",  "0",  "0",           "0",
      "0"};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A morv.scr record of today: 25 characters of name, the score as a
// little-endian double, the date as "mm-dd-yyyy".
std::string ScoreRecordOfToday(const std::string& name, double score) {
  std::string record = name;
  record.resize(25, ' ');
  unsigned char bytes[8];
  std::memcpy(bytes, &score, 8);  // the test machines are little-endian
  record.append(reinterpret_cast<const char*>(bytes), 8);
  const std::time_t now = std::time(nullptr);
  char date[11];
  std::strftime(date, sizeof date, "%m-%d-%Y", std::localtime(&now));
  return record + date;
}

TEST(ScoreboardTest, NamesWithCodesAreShownAndWrittenAsTyped) {
  // The door keeps "@" out of the names it is given, but morv.scr may hold
  // any name: one from an older game, or put there by hand.
  for (const std::string name : {"ANN @X0C RED", "BOB @CLS@ CLEAR", "@X1F@"}) {
    SCOPED_TRACE(name);
    GameDir dir;
    std::string why;
    ASSERT_TRUE(dir.SetUp(SetupAnswers(), &why)) << why;
    dir.UseDropFile("DOOR.SYS", DoorSys("JOHN SMITH"));
    dir.Write("morv.scr", ScoreRecordOfToday(name, 500));
    PtyTerminal term;
    ASSERT_TRUE(term.Start(MORV60_PATH, {"morv.cfg"}, dir.path()));
    ASSERT_TRUE(term.WaitForText(kPressAnyKeyRow)) << term.Dump();
    term.Send(" ");
    ASSERT_TRUE(term.WaitForText("did you hear it?")) << term.Dump();
    term.Send("n");
    ASSERT_TRUE(term.WaitForText(kPressAnyKeyRow)) << term.Dump();
    term.Send(" ");
    ASSERT_TRUE(term.WaitForText("Enter a command")) << term.Dump();
    term.Send("R");
    ASSERT_TRUE(term.WaitForText("Name                           Score"))
        << term.Dump();
    ASSERT_TRUE(term.WaitForText(kPressAnyKeyRow)) << term.Dump();
    const std::string line = std::string(21, ' ') + name;
    const auto [row, col] = term.Find(line);
    EXPECT_GE(row, 1) << term.Dump();
    EXPECT_EQ(col, 1);
    // The score after the name: 25 characters of name, 5 blanks, " 500";
    // then the caller's own line, the screen not cleared by a code in the
    // name above it.
    EXPECT_EQ(term.TextAt(row, 22 + 25, 9), "      500") << term.Dump();
    EXPECT_EQ(term.RowText(row + 1), std::string(21, ' ') + "JOHN SMITH" +
                                         std::string(21, ' ') + "100");
    const std::vector<std::string> bulletin =
        CrLfLines(dir.Read("bulletin.txt"));
    ASSERT_EQ(bulletin.size(), 5u);
    EXPECT_EQ(bulletin[3].substr(0, line.size()), line);
  }
}

}  // namespace
}  // namespace morv::e2e
