// Field operations in the game door as a new player meets them in
// full-screen mode: the platoon, a hunt, the search of a plain sector and
// of the Communication Post, the assault of a base, and a hang-up during a
// battle; positions and colours through the terminal, records afterwards.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <string>

#include "tests/e2e/door_texts.h"
#include "tests/e2e/game_dir.h"
#include "tests/e2e/pty_terminal.h"

#ifndef MORV60_PATH
#error "MORV60_PATH must name the game door"
#endif

namespace morv::e2e {
namespace {

constexpr char kButton[] = "Which button do you press (1, 2, or 3)?";

std::string CityRecordOf(const GameDir& dir, int number) {
  return dir.Read("cityinfo.dat")
      .substr((number - 1) * kCityRecordSize, kCityRecordSize);
}

void PutCityRecord(const GameDir& dir, int number, const std::string& record) {
  std::string all = dir.Read("cityinfo.dat");
  all.replace((number - 1) * kCityRecordSize, kCityRecordSize, record);
  dir.Write("cityinfo.dat", all);
}

std::string MapCell(const std::string& player, int x, int y) {
  return player.substr(player::kSearchMap + ((y - 1) * 10 + (x - 1)) * 5, 5);
}

class FieldTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(dir_.SetUp(SetupAnswers(), &why)) << why;
  }

  // A new player in full-screen mode at his first prompt.
  void ReachPrompt() {
    ASSERT_TRUE(term_.Start(MORV60_PATH, {"morv.cfg", "LOCAL"}, dir_.path()));
    ASSERT_TRUE(term_.WaitForText(kNameQuestion)) << term_.Dump();
    term_.Send("John Smith\r");
    ASSERT_TRUE(term_.WaitForText(kAnsiQuestion)) << term_.Dump();
    term_.Send("Y\r");
    ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
    term_.Send(" ");
    ASSERT_TRUE(term_.WaitForText(kMusicQuestion)) << term_.Dump();
    term_.Send("n");
    ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();  // the news
    term_.Send(" ");
    ASSERT_TRUE(WaitForPrompt("S")) << term_.Dump();
    city_ = Int32At(dir_.PlayerRecord(1), player::kCityNumber);
  }

  bool WaitForPrompt(const std::string& default_command) {
    return term_.WaitForTextAt(18, 2, kAnsiPrompt + default_command + ">");
  }

  // Answers the patrol's key waits (and a troop report's question) until
  // the prompt for `command` comes back; returns the food the patrol
  // brought back, as shown.
  int FinishPatrol(const std::string& command) {
    int food = 0;
    const std::regex kFood("They bring back +([0-9]+) points of FOOD!");
    for (int i = 0; i < 6; ++i) {
      bool seen = term_.WaitFor([&] {
        return term_.Find(kKeyPrompt).first == 20 ||
               term_.Find(kButton).first == 20 ||
               term_.Find(kAnsiPrompt + command + ">").first == 18;
      });
      if (!seen) {
        ADD_FAILURE() << term_.Dump();
        return food;
      }
      if (term_.Find(kAnsiPrompt + command + ">").first == 18 &&
          term_.Find(kKeyPrompt).first != 20)
        return food;
      std::smatch m;
      std::string row = term_.RowText(18);
      if (std::regex_search(row, m, kFood)) food = std::stoi(m[1]);
      term_.Send(term_.Find(kButton).first == 20 ? "1" : " ");
      term_.WaitFor(
          [&] {
            return term_.Find(kKeyPrompt).first != 20 &&
                   term_.Find(kButton).first != 20;
          },
          2000);
    }
    return food;
  }

  void Quit() {
    term_.Send("Q");
    ASSERT_TRUE(term_.WaitForText(kQuitQuestion)) << term_.Dump();
    term_.Send("Y");
    if (term_.WaitForText(kPressAnyKey, 3000)) term_.Send(" ");
    ASSERT_EQ(0, term_.WaitForExit()) << term_.Dump();
  }

  void ExpectColour(int row, int col, int fg) {
    EXPECT_EQ(fg, term_.CellAt(row, col).fg)
        << "at row " << row << ", column " << col << "\n"
        << term_.Dump();
  }

  // Sends the forces question's two answers, checking the texts.
  void SendForces(const std::string& troops, const std::string& commandos) {
    ASSERT_TRUE(term_.WaitForTextAt(17, 2, "How many troops will you send ("))
        << term_.Dump();
    ExpectColour(17, 2, 12);
    term_.Send(troops + "\r");
    ASSERT_TRUE(term_.WaitForTextAt(18, 2, " " + troops + " troops sent."))
        << term_.Dump();
    ASSERT_TRUE(
        term_.WaitForTextAt(19, 2, "How many commandos will you send ("))
        << term_.Dump();
    term_.Send(commandos + "\r");
  }

  GameDir dir_;
  PtyTerminal term_;
  int city_ = 0;
};

TEST_F(FieldTest, PlatoonThenAHuntCostsOneFood) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  int32_t food = Int32At(dir_.PlayerRecord(1), player::kFood);
  term_.Send("P");
  ASSERT_TRUE(term_.WaitForTextAt(
      17, 2, "You currently do NOT have a Platoon strength designated."))
      << term_.Dump();
  ExpectColour(17, 2, 13);
  ASSERT_TRUE(
      term_.WaitForTextAt(18, 2, "Do you wish to modify your setting? [Y/n]"));
  term_.Send("y");
  ASSERT_TRUE(
      term_.WaitForTextAt(17, 2, "Enter the new default troop strength: "))
      << term_.Dump();
  ExpectColour(17, 2, 11);
  term_.Send("20\r");
  ASSERT_TRUE(
      term_.WaitForTextAt(18, 2, "Enter the new Commando default strength: "))
      << term_.Dump();
  term_.Send("5\r");
  ASSERT_TRUE(term_.WaitForTextAt(20, 15, kKeyPrompt)) << term_.Dump();
  ExpectColour(20, 15, 13);
  term_.Send(" ");
  ASSERT_TRUE(WaitForPrompt("P")) << term_.Dump();

  term_.Send("H");  // the platoon goes without a question
  int found = FinishPatrol("H");
  EXPECT_FALSE(term_.Shown("How many troops will you send"));
  ASSERT_NO_FATAL_FAILURE(Quit());
  EXPECT_EQ(food - 1 + found, Int32At(dir_.PlayerRecord(1), player::kFood));
}

TEST_F(FieldTest, SearchOfAPlainSectorMarksIt) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  std::string city = CityRecordOf(dir_, city_);
  int post_x = Int32At(city, city::kCommPostX),
      post_y = Int32At(city, city::kCommPostY);
  int x = 4, y = 4;
  if (post_x == x && post_y == y) x = 6;
  term_.Send("S");
  ASSERT_NO_FATAL_FAILURE(SendForces("10", "5"));
  ASSERT_TRUE(term_.WaitForTextAt(17, 2, "Input the target's X-COORDINATE: "))
      << term_.Dump();
  ExpectColour(17, 2, 12);
  term_.Send(std::to_string(x) + "\r");
  ASSERT_TRUE(term_.WaitForTextAt(18, 2, "Input the target's Y-COORDINATE: "))
      << term_.Dump();
  term_.Send(std::to_string(y) + "\r");
  FinishPatrol("S");
  EXPECT_EQ("@X0C.", MapCell(dir_.PlayerRecord(1), x, y));
  // The map row is drawn again: the sector at row y + 1, column x + 4.
  EXPECT_EQ(".", term_.CellAt(y + 1, x + 4).text) << term_.Dump();
  ExpectColour(y + 1, x + 4, 12);
  ASSERT_NO_FATAL_FAILURE(Quit());
}

TEST_F(FieldTest, PostTakenThenABaseAssaulted) {
  // The player's city (set up with the game) gets a base of no troops.
  city_ = Int32At(dir_.PlayerRecord(1), player::kCityNumber);
  std::string city = CityRecordOf(dir_, city_);
  PutInt32(city, city::kBaseTroops1, 0);
  PutCityRecord(dir_, city_, city);
  int post_x = Int32At(city, city::kCommPostX),
      post_y = Int32At(city, city::kCommPostY);
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());

  term_.Send("S");
  ASSERT_NO_FATAL_FAILURE(SendForces("10", "5"));
  ASSERT_TRUE(term_.WaitForTextAt(17, 2, "Input the target's X-COORDINATE: "));
  term_.Send(std::to_string(post_x) + "\r");
  ASSERT_TRUE(term_.WaitForTextAt(18, 2, "Input the target's Y-COORDINATE: "));
  term_.Send(std::to_string(post_y) + "\r");
  // The post is in the records before the screens that announce it.
  ASSERT_TRUE(term_.WaitForText(kPressAnyKey)) << term_.Dump();
  EXPECT_EQ(1, Int32At(CityRecordOf(dir_, city_), city::kCommPostHolder));
  EXPECT_EQ("@X0EC", MapCell(dir_.PlayerRecord(1), post_x, post_y));
  term_.Send(" ");
  ASSERT_TRUE(term_.WaitForTextAt(
      1, 1, "You find the Communication Post and take it out!"))
      << term_.Dump();
  ExpectColour(1, 1, 14);
  ASSERT_TRUE(term_.WaitForTextAt(20, 15, kKeyPrompt));
  term_.Send(" ");
  ASSERT_TRUE(WaitForPrompt("S")) << term_.Dump();
  EXPECT_NE(std::string::npos,
            dir_.Read("news.dat")
                .find("JOHN SMITH has found and taken a city's "
                      "Communications Post!\r\n"));

  int32_t troops = Int32At(dir_.PlayerRecord(1), player::kTroops);
  term_.Send("A");
  ASSERT_NO_FATAL_FAILURE(SendForces("10", "2"));
  ASSERT_TRUE(term_.WaitForTextAt(
      17, 2, "1. North-West Corner        2. North-East Corner"))
      << term_.Dump();
  ExpectColour(17, 2, 13);
  ASSERT_TRUE(term_.WaitForTextAt(
      18, 2, "3. South-West Corner        4. South-East Corner"));
  ASSERT_TRUE(term_.WaitForTextAt(19, 2, "Which base do you attack"));
  ExpectColour(19, 2, 12);
  term_.Send("1");
  ASSERT_TRUE(term_.WaitForTextAt(19, 2, "Your forces wipe the enemy out!"))
      << term_.Dump();
  ExpectColour(19, 2, 5);
  term_.Send(" ");
  ASSERT_TRUE(WaitForPrompt("A")) << term_.Dump();
  // The map shows the base taken in the north-west corner.
  EXPECT_EQ("B", term_.CellAt(2, 5).text) << term_.Dump();
  ExpectColour(2, 5, 10);
  city = CityRecordOf(dir_, city_);
  EXPECT_EQ(1, Int32At(city, city::kBaseHolder1));
  EXPECT_EQ(100, Int32At(city, city::kOwner));
  std::string player = dir_.PlayerRecord(1);
  EXPECT_EQ("@X0AB", MapCell(player, 1, 1));
  EXPECT_EQ(troops - 10 + 5, Int32At(player, player::kTroops));
  ASSERT_NO_FATAL_FAILURE(Quit());
}

// The call ends at the key of a patrol's battle: the record holds the
// battle's outcome, not the forces sent back home whole.
TEST_F(FieldTest, HangUpAtABattleKeepsItsOutcome) {
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  const std::regex kHome("How many troops will you send \\( ([0-9]+)\\):");
  const std::regex kHomeCommandos(
      "How many commandos will you send \\( ([0-9]+)\\):");
  for (int tries = 0; tries < 25; ++tries) {
    const int food = Int32At(dir_.PlayerRecord(1), player::kFood);
    term_.Send("H");
    ASSERT_TRUE(term_.WaitForMatch(kHome)) << term_.Dump();
    std::smatch m;
    std::string row = term_.RowText(17);
    ASSERT_TRUE(std::regex_search(row, m, kHome));
    int troops = std::stoi(m[1]);
    term_.Send("10\r");
    ASSERT_TRUE(term_.WaitForMatch(kHomeCommandos)) << term_.Dump();
    row = term_.RowText(19);
    ASSERT_TRUE(std::regex_search(row, m, kHomeCommandos));
    int commandos = std::stoi(m[1]);
    term_.Send("1\r");
    ASSERT_TRUE(term_.WaitFor([&] {
      return term_.Find(kKeyPrompt).first == 20 ||
             term_.Find(kButton).first == 20;
    })) << term_.Dump();
    if (term_.TextAt(19, 2, 11) == "Your forces") {
      const bool lost = term_.TextAt(19, 2, 20) == "Your forces were no ";
      term_.Signal(SIGHUP);
      EXPECT_EQ(0, term_.WaitForExit()) << term_.Dump();
      std::string record = dir_.PlayerRecord(1);
      EXPECT_EQ(food - 1, Int32At(record, player::kFood));
      const int saved_troops = Int32At(record, player::kTroops);
      const int saved_commandos = Int32At(record, player::kCommandos);
      if (lost) {
        EXPECT_EQ(troops - 10, saved_troops);
        EXPECT_EQ(commandos - 1, saved_commandos);
      } else {
        // Some die, and some survivors may be promoted: never more in all.
        EXPECT_LE(saved_troops + saved_commandos, troops + commandos);
        EXPECT_GE(saved_troops, troops - 10);
        EXPECT_GE(saved_commandos, commandos - 1);
      }
      return;
    }
    FinishPatrol("H");
  }
  FAIL() << "no battle in 25 patrols";
}

}  // namespace
}  // namespace morv::e2e
