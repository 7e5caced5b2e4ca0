// Two nodes on one game directory: while Ann waits at her prompt in the
// full-screen display, Bob on another node takes the post of her city and
// one of her bases. Ann's next commands act on the city as the file holds
// it, and her screen comes to show it; the files are checked at each step.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/door_texts.h"
#include "tests/e2e/game_dir.h"
#include "tests/e2e/pty_terminal.h"

#ifndef MORV60_PATH
#error "MORV60_PATH must name the game door"
#endif

namespace morv::e2e {
namespace {

constexpr int kCity = 5;  // Los Angeles
constexpr int kAnn = 1, kBob = 2, kNoOne = 100;

std::string MapCell(const std::string& player, int x, int y) {
  return player.substr(player::kSearchMap + ((y - 1) * 10 + (x - 1)) * 5, 5);
}

class TwoNodesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(dir_.SetUp(SetupAnswers(), &why)) << why;
    Prepare(kAnn, "ANN ADAMS");
    Prepare(kBob, "BOB BROWN");
    // Ann owns the city whole: the post at (3, 7) and four bases of 50.
    for (int b = 0; b < 4; ++b) {
      SetCity(city::kBaseHolder1 + 4 * b, kAnn);
      SetCity(city::kBaseTroops1 + 4 * b, 50);
    }
    SetCity(city::kCommPostX, 3);
    SetCity(city::kCommPostY, 7);
    SetCity(city::kCommPostHolder, kAnn);
    SetCity(city::kOwner, kAnn);
  }

  void Prepare(int slot, const std::string& name) {
    std::string record = dir_.PlayerRecord(slot);
    record.replace(player::kName, 35,
                   name + std::string(35 - name.size(), ' '));
    PutInt32(record, player::kCityNumber, kCity);
    PutInt32(record, player::kTroops, 200);
    PutInt32(record, player::kCommandos, 100);
    PutInt32(record, player::kFood, 50);
    dir_.WritePlayerRecord(slot, record);
  }
  void SetCity(size_t offset, int32_t value) {
    std::string cities = dir_.Read("cityinfo.dat");
    PutInt32(cities, (kCity - 1) * kCityRecordSize + offset, value);
    dir_.Write("cityinfo.dat", cities);
  }
  int32_t City(size_t offset) {
    return Int32At(dir_.Read("cityinfo.dat"),
                   (kCity - 1) * kCityRecordSize + offset);
  }
  int32_t BaseHolder(int b) { return City(city::kBaseHolder1 + 4 * (b - 1)); }
  int32_t BaseTroops(int b) { return City(city::kBaseTroops1 + 4 * (b - 1)); }

  // Start-up to the first prompt.
  void LogIn(PtyTerminal& t, const std::string& name, bool ansi) {
    ASSERT_TRUE(t.Start(MORV60_PATH, {"morv.cfg", "LOCAL"}, dir_.path()));
    ASSERT_TRUE(t.WaitForText(kNameQuestion)) << t.Dump();
    t.Send(name + "\r");
    ASSERT_TRUE(t.WaitForText(kAnsiQuestion)) << t.Dump();
    t.Send(ansi ? "Y\r" : "N\r");
    ASSERT_TRUE(t.WaitForText(kPressAnyKey)) << t.Dump();
    t.Send(" ");
    ASSERT_TRUE(t.WaitForText(kMusicQuestion)) << t.Dump();
    t.Send("n");
    ASSERT_TRUE(t.WaitForText(kPressAnyKey)) << t.Dump();  // the news
    t.Send(" ");
    ASSERT_TRUE(ansi ? AnnPrompt("S") : BobPrompt("S")) << t.Dump();
  }

  bool AnnPrompt(const std::string& command) {
    return ann_.WaitForTextAt(18, 2, kAnsiPrompt + command + ">");
  }
  bool BobPrompt(const std::string& command) {
    const std::string prompt = std::string(kPlainPrompt) + command + ">";
    return bob_.WaitFor(
        [&] { return bob_.RowText(bob_.CursorRow()) == prompt; });
  }
  // Presses a key at every key wait until Ann's prompt shows `command`.
  void AnnToPrompt(const std::string& command) {
    const std::string prompt = kAnsiPrompt + command + ">";
    for (int i = 0; i < 6; ++i) {
      ASSERT_TRUE(ann_.WaitFor([&] {
        return ann_.Find(kKeyPrompt).first == 20 || ann_.Shown(kPressAnyKey) ||
               ann_.TextAt(18, 2, prompt.size()) == prompt;
      })) << ann_.Dump();
      if (ann_.TextAt(18, 2, prompt.size()) == prompt &&
          ann_.Find(kKeyPrompt).first != 20 && !ann_.Shown(kPressAnyKey))
        return;
      ann_.Send(" ");
      ann_.WaitFor(
          [&] {
            return ann_.Find(kKeyPrompt).first != 20 &&
                   !ann_.Shown(kPressAnyKey);
          },
          2000);
    }
    FAIL() << "no prompt\n" << ann_.Dump();
  }
  // The map cell of (x, y) as Ann's screen shows it.
  std::string Shown(int x, int y) { return ann_.TextAt(y + 1, x + 4, 1); }

  GameDir dir_;
  PtyTerminal ann_, bob_;
};

TEST_F(TwoNodesTest, AnnPlaysOnTheCityAsBobLeftIt) {
  ASSERT_NO_FATAL_FAILURE(LogIn(ann_, "Ann Adams", true));
  EXPECT_EQ("ANN ADAMS", ann_.TextAt(14, 3, 9)) << ann_.Dump();
  for (auto [x, y] : {std::pair{1, 1}, {10, 1}, {1, 10}, {10, 10}})
    EXPECT_EQ("B", Shown(x, y)) << x << "," << y;
  EXPECT_EQ("C", Shown(3, 7));

  // Bob searches the post's sector and takes it: the city is no one's.
  ASSERT_NO_FATAL_FAILURE(LogIn(bob_, "Bob Brown", false));
  bob_.Send("S");
  ASSERT_TRUE(bob_.WaitForText("How many troops will you send")) << bob_.Dump();
  bob_.Send("10\r");
  ASSERT_TRUE(bob_.WaitForText("How many commandos will you send"));
  bob_.Send("5\r");
  ASSERT_TRUE(bob_.WaitForText("Input the target's X-COORDINATE: "));
  bob_.Send("3\r");
  ASSERT_TRUE(bob_.WaitForText("Input the target's Y-COORDINATE: "));
  bob_.Send("7\r");
  ASSERT_TRUE(bob_.WaitForText(kPressAnyKey)) << bob_.Dump();
  bob_.Send(" ");
  ASSERT_TRUE(BobPrompt("S")) << bob_.Dump();
  EXPECT_EQ(kBob, City(city::kCommPostHolder));
  EXPECT_EQ(kNoOne, City(city::kOwner));

  // Bob assaults Ann's base 1: 100 + 5 x 20 against the 50 in the file.
  bob_.Send("A");
  ASSERT_TRUE(bob_.WaitForText("How many troops will you send")) << bob_.Dump();
  bob_.Send("100\r");
  ASSERT_TRUE(bob_.WaitForText("How many commandos will you send"));
  bob_.Send("20\r");
  ASSERT_TRUE(bob_.WaitForText("Which base do you attack")) << bob_.Dump();
  bob_.Send("1");
  ASSERT_TRUE(bob_.WaitForText("Your forces wipe the enemy out!"))
      << bob_.Dump();
  ASSERT_TRUE(bob_.WaitForText(kKeyPrompt)) << bob_.Dump();
  bob_.Send(" ");
  ASSERT_TRUE(BobPrompt("A")) << bob_.Dump();
  EXPECT_EQ(kBob, BaseHolder(1));
  EXPECT_EQ(0, BaseTroops(1));
  EXPECT_EQ(kAnn, BaseHolder(2));
  bob_.Send("Q");
  ASSERT_TRUE(bob_.WaitForText(kQuitQuestion)) << bob_.Dump();
  bob_.Send("Y");
  if (bob_.WaitForText(kPressAnyKey, 3000)) bob_.Send(" ");
  ASSERT_EQ(0, bob_.WaitForExit()) << bob_.Dump();
  const std::string after_bob = dir_.Read("cityinfo.dat");

  // Ann's node still shows her city; U asks the file first and asks
  // nothing.
  ann_.Send("U");
  ASSERT_TRUE(ann_.WaitForTextAt(17, 2, "You have to control this city first!"))
      << ann_.Dump();
  EXPECT_FALSE(ann_.Shown("transfer supplies")) << ann_.Dump();
  ASSERT_NO_FATAL_FAILURE(AnnToPrompt("U"));
  // Before the prompt the panel and map follow the file.
  EXPECT_EQ("No one!          ", ann_.TextAt(14, 3, 17)) << ann_.Dump();
  EXPECT_EQ("?", Shown(1, 1)) << ann_.Dump();
  EXPECT_EQ("?", Shown(3, 7));
  EXPECT_EQ("B", Shown(10, 1));
  EXPECT_EQ("B", Shown(10, 10));
  std::string ann = dir_.PlayerRecord(kAnn);
  EXPECT_EQ("@X07?", MapCell(ann, 1, 1));
  EXPECT_EQ("@X07?", MapCell(ann, 3, 7));
  EXPECT_EQ(after_bob, dir_.Read("cityinfo.dat")) << "U changed nothing";

  // The assault gate is the file's post: Bob's.
  const int32_t food = Int32At(ann, player::kFood);
  ann_.Send("A");
  ASSERT_TRUE(
      ann_.WaitForTextAt(17, 2, "Capture the Communications Post first!"))
      << ann_.Dump();
  EXPECT_FALSE(ann_.Shown("How many troops will you send"));
  ASSERT_NO_FATAL_FAILURE(AnnToPrompt("A"));
  EXPECT_EQ(after_bob, dir_.Read("cityinfo.dat"));

  // She searches the post's sector and takes the post back.
  ann_.Send("S");
  ASSERT_TRUE(ann_.WaitForTextAt(17, 2, "How many troops will you send ("))
      << ann_.Dump();
  ann_.Send("10\r");
  ASSERT_TRUE(ann_.WaitForTextAt(19, 2, "How many commandos will you send ("))
      << ann_.Dump();
  ann_.Send("5\r");
  ASSERT_TRUE(ann_.WaitForTextAt(17, 2, "Input the target's X-COORDINATE: "))
      << ann_.Dump();
  ann_.Send("3\r");
  ASSERT_TRUE(ann_.WaitForTextAt(18, 2, "Input the target's Y-COORDINATE: "))
      << ann_.Dump();
  ann_.Send("7\r");
  ASSERT_NO_FATAL_FAILURE(AnnToPrompt("S"));
  EXPECT_EQ(kAnn, City(city::kCommPostHolder));
  EXPECT_EQ(kNoOne, City(city::kOwner));
  EXPECT_EQ(kBob, BaseHolder(1));
  EXPECT_EQ("C", Shown(3, 7)) << ann_.Dump();
  EXPECT_EQ("?", Shown(1, 1));
  EXPECT_EQ("No one!", ann_.TextAt(14, 3, 7));

  ann_.Send("Q");
  ASSERT_TRUE(ann_.WaitForText(kQuitQuestion)) << ann_.Dump();
  ann_.Send("Y");
  if (ann_.WaitForText(kPressAnyKey, 3000)) ann_.Send(" ");
  ASSERT_EQ(0, ann_.WaitForExit()) << ann_.Dump();
  ann = dir_.PlayerRecord(kAnn);
  EXPECT_EQ(food, Int32At(ann, player::kFood)) << "the refused assault";
  EXPECT_EQ(200, Int32At(ann, player::kTroops)) << "the search found the post";
  EXPECT_EQ("@X0EC", MapCell(ann, 3, 7));
  EXPECT_EQ(kBob, BaseHolder(1));
  for (int b = 2; b <= 4; ++b) {
    EXPECT_EQ(kAnn, BaseHolder(b)) << b;
    EXPECT_EQ(50, BaseTroops(b)) << b;
  }
}

}  // namespace
}  // namespace morv::e2e
