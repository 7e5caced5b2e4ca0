// The empire and the end of the game at the console, as a player meets
// them: travel (X), forces and cities (I, C), the cache and the garrisons
// (U), spies (=), the messenger, the headquarters, the won game for every
// later caller, and the killed player; the data files read back after.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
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

constexpr char kTypedName[] = "John Smith";
constexpr char kName[] = "JOHN SMITH";

// City numbers of cities.dat.
constexpr int kSeattle = 1, kSanFrancisco = 4, kLosAngeles = 5,
              kAlbuquerque = 9, kColoradoSprings = 11, kDenver = 12,
              kPhiladelphia = 24, kNewYork = 25;

std::string Padded(const std::string& text, size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

class EmpireTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    std::string why;
    ASSERT_TRUE(dir_.SetUp(SetupAnswers(), &why)) << why;
  }

  // Slot 1 becomes JOHN SMITH in `city` with the given forces.
  void PreparePlayer(int city, int troops = 100, int commandos = 100) {
    std::string record = dir_.PlayerRecord(1);
    record.replace(player::kName, 35, Padded(kName, 35));
    PutInt32(record, player::kCityNumber, city);
    PutInt32(record, player::kTroops, troops);
    PutInt32(record, player::kCommandos, commandos);
    dir_.WritePlayerRecord(1, record);
  }
  void SetPlayerField(int number, size_t offset, int32_t value) {
    std::string record = dir_.PlayerRecord(number);
    PutInt32(record, offset, value);
    dir_.WritePlayerRecord(number, record);
  }
  int32_t PlayerField(int number, size_t offset) {
    return Int32At(dir_.PlayerRecord(number), offset);
  }
  void SetCityField(int c, size_t offset, int32_t value) {
    std::string cities = dir_.Read("cityinfo.dat");
    PutInt32(cities, (c - 1) * kCityRecordSize + offset, value);
    dir_.Write("cityinfo.dat", cities);
  }
  int32_t CityField(int c, size_t offset) {
    return Int32At(dir_.Read("cityinfo.dat"),
                   (c - 1) * kCityRecordSize + offset);
  }
  // City c held whole by player 1: bases, post and owner.
  void Own(int c) {
    for (int b = 0; b < 4; ++b) SetCityField(c, city::kBaseHolder1 + 4 * b, 1);
    SetCityField(c, city::kCommPostHolder, 1);
    SetCityField(c, city::kOwner, 1);
  }

  // Start-up to the end of the news, answering each question as it comes.
  void StartVisit(const std::string& typed_name = kTypedName) {
    ASSERT_TRUE(T().Start(MORV60_PATH, {"morv.cfg", "LOCAL"}, dir_.path()));
    ASSERT_TRUE(T().WaitForText(kNameQuestion)) << T().Dump();
    T().Send(typed_name + "\r");
    ASSERT_TRUE(T().WaitForText(kAnsiQuestion)) << T().Dump();
    T().Send("N\r");
    ASSERT_TRUE(T().WaitForText(kPressAnyKey)) << T().Dump();
    T().Send(" ");
    ASSERT_TRUE(T().WaitForText(kMusicQuestion)) << T().Dump();
    T().Send("n");
    ASSERT_TRUE(T().WaitForText(kPressAnyKey)) << T().Dump();
    T().Send(" ");
  }

  void ReachPrompt() {
    ASSERT_NO_FATAL_FAILURE(StartVisit());
    ASSERT_TRUE(WaitForPrompt("S")) << T().Dump();
  }

  // The command prompt showing `default_command`, with the cursor after it:
  // the game waits for the next command.
  bool WaitForPrompt(const std::string& default_command) {
    const std::string prompt =
        std::string(kPlainPrompt) + default_command + ">";
    return T().WaitFor([&] { return T().RowText(T().CursorRow()) == prompt; });
  }

  // Waits until the cursor stands after a press-any-key prompt.
  bool WaitForKeyPrompt() {
    return T().WaitFor(
        [&] { return T().RowText(T().CursorRow()) == kPressAnyKeyRow; });
  }

  // Presses a key at each key prompt until the program has ended.
  void FinishVisit() {
    for (int i = 0; i < 10; ++i) {
      if (T().WaitForExit(300) != -1) return;
      if (T().RowText(T().CursorRow()) == kPressAnyKeyRow) T().Send(" ");
    }
    ADD_FAILURE() << "the program did not end\n" << T().Dump();
  }

  void Quit() {
    T().Send("Q");
    ASSERT_TRUE(T().WaitForText(kQuitQuestion)) << T().Dump();
    T().Send("Y");
    FinishVisit();
  }

  int Fg(const std::string& text) {
    auto at = T().Find(text);
    return at.first == 0 ? -1 : T().CellAt(at.first, at.second).fg;
  }

  PtyTerminal& T() { return *term_; }
  // A fresh terminal for the next visit.
  void NewTerminal() { term_ = std::make_unique<PtyTerminal>(); }

  GameDir dir_;
  std::unique_ptr<PtyTerminal> term_ = std::make_unique<PtyTerminal>();
};

TEST_F(EmpireTest, TravelPaysFuelAndArrivesWithAFreshMap) {
  PreparePlayer(kPhiladelphia);
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  T().Send("X");
  ASSERT_TRUE(T().WaitForText("Choose one:")) << T().Dump();
  EXPECT_TRUE(T().Shown(" 1. Pittsburgh ( 305 miles away.)")) << T().Dump();
  EXPECT_TRUE(T().Shown(" 2. Washington ( 140 miles away.)"));
  EXPECT_TRUE(T().Shown(" 3. New York ( 95 miles away.)"));
  EXPECT_EQ(15, Fg(" 3. New York"));
  EXPECT_EQ(5, Fg("Choose one:"));

  T().Send("1");  // 30 fuel of 25
  ASSERT_TRUE(T().WaitForText("Sorry you do not have enough fuel!"))
      << T().Dump();
  EXPECT_EQ(11, Fg("Sorry you do not have enough fuel!"));
  ASSERT_TRUE(WaitForPrompt("X"));
  EXPECT_EQ(kPhiladelphia, PlayerField(1, player::kCityNumber));

  T().Send("X");
  ASSERT_TRUE(T().WaitFor([&] {
    return T().RowText(T().CursorRow()).rfind("Choose one:", 0) == 0;
  })) << T().Dump();
  T().Send("3");
  ASSERT_TRUE(T().WaitForText("You are in the city of New York")) << T().Dump();
  ASSERT_NO_FATAL_FAILURE(Quit());
  std::string record = dir_.PlayerRecord(1);
  EXPECT_EQ(kNewYork, Int32At(record, player::kCityNumber));
  EXPECT_EQ(25 - 9, Int32At(record, player::kFuel));
  std::string map;
  for (int cell = 1; cell <= 100; ++cell) map += cell == 45 ? "@X09X" : "@X07?";
  EXPECT_EQ(map, record.substr(player::kSearchMap, player::kSearchMapWidth));
}

TEST_F(EmpireTest, ForcesInformationAndControlledCities) {
  PreparePlayer(kLosAngeles);
  Own(kLosAngeles);
  Own(kSanFrancisco);
  Own(kAlbuquerque);
  SetCityField(kLosAngeles, city::kCommPostX, 3);
  SetCityField(kLosAngeles, city::kCommPostY, 7);
  SetCityField(kLosAngeles, city::kCacheFood, 12);
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());

  T().Send("I");
  ASSERT_TRUE(WaitForKeyPrompt()) << T().Dump();
  const char* lines[] = {"YOUR INFORMATION:",
                         "-----------------",
                         "The Comm Post is at 3  7",
                         "Fuel Left: 25",
                         "Food Left: 60",  // 50 and the day's 10
                         "Total Troops: 100",
                         "Total Commandos: 100",
                         "Total Spies: 2",
                         "This city is controlled by: JOHN SMITH"};
  for (int row = 1; row <= 9; ++row)
    EXPECT_EQ(lines[row - 1], T().RowText(row)) << row;
  EXPECT_EQ(11, T().CellAt(1, 1).fg);
  EXPECT_EQ(12, T().CellAt(3, 1).fg);
  EXPECT_EQ(15, T().CellAt(4, 1).fg);
  EXPECT_EQ(14, T().CellAt(9, 1).fg);
  EXPECT_EQ("Food in cache: 12", T().RowText(14));
  EXPECT_EQ("Fuel in cache: 0", T().RowText(15));
  T().Send(" ");
  ASSERT_TRUE(WaitForPrompt("I")) << T().Dump();

  T().Send("C");
  ASSERT_TRUE(WaitForKeyPrompt()) << T().Dump();
  EXPECT_EQ("Cities you control:", T().RowText(1));
  EXPECT_EQ(10, T().CellAt(1, 1).fg);
  EXPECT_EQ("San Francisco", T().RowText(2));
  EXPECT_EQ("Los Angeles", T().RowText(3));
  EXPECT_EQ("Albuquerque", T().RowText(4));
  EXPECT_EQ(13, T().CellAt(4, 1).fg);
  T().Send(" ");
  ASSERT_TRUE(WaitForPrompt("C")) << T().Dump();
  ASSERT_NO_FATAL_FAILURE(Quit());
}

TEST_F(EmpireTest, CacheAndGarrisonKeepWhatIsStored) {
  PreparePlayer(kDenver);
  Own(kDenver);
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  T().Send("U");
  ASSERT_TRUE(
      T().WaitForText("Do you wish to <1> transfer supplies or <2> transfer "
                      "forces in this cache? "))
      << T().Dump();
  EXPECT_EQ(4, Fg("Do you wish to <1> transfer supplies"));
  T().Send("1\r");
  ASSERT_TRUE(T().WaitForText(
      "Do you wish to <1> transfer to or <2> transfer from this cache? "));
  T().Send("1\r");
  ASSERT_TRUE(T().WaitForText("<1> for Food or <2> for Fuel: "));
  T().Send("1\r");
  ASSERT_TRUE(T().WaitForText("How much do you move into the cache? "));
  T().Send("-30\r");  // moves nothing
  ASSERT_TRUE(WaitForPrompt("U")) << T().Dump();
  T().Send("U");
  ASSERT_TRUE(T().WaitForText("transfer forces in this cache? "));
  T().Send("1\r1\r1\r");
  ASSERT_TRUE(T().WaitForText("How much do you move into the cache? "));
  T().Send("20\r");
  ASSERT_TRUE(WaitForPrompt("U")) << T().Dump();
  EXPECT_EQ(20, CityField(kDenver, city::kCacheFood));

  // Troops into base 3: ten stay with the player.
  T().Send("U");
  ASSERT_TRUE(T().WaitForText("transfer forces in this cache? "));
  T().Send("2\r");
  ASSERT_TRUE(T().WaitForText("Which one of the above bases? ")) << T().Dump();
  EXPECT_TRUE(T().Shown("3. South-West Corner"));
  T().Send("3\r1\r");
  ASSERT_TRUE(T().WaitForText("How many to place in this base? "))
      << T().Dump();
  EXPECT_TRUE(
      T().Shown("Remember, you must keep at least 10 troops with you!"));
  EXPECT_TRUE(T().Shown("You have 100 available for transfering."));
  int base3 = CityField(kDenver, city::kBaseTroops1 + 8);
  T().Send("100\r");  // refused: all of them
  ASSERT_TRUE(WaitForPrompt("U")) << T().Dump();
  T().Send("U");
  ASSERT_TRUE(T().WaitForText("transfer forces in this cache? "));
  T().Send("2\r3\r1\r90\r");
  ASSERT_TRUE(WaitForPrompt("U")) << T().Dump();
  EXPECT_EQ(base3 + 90, CityField(kDenver, city::kBaseTroops1 + 8));
  ASSERT_NO_FATAL_FAILURE(Quit());
  EXPECT_EQ(40, PlayerField(1, player::kFood)) << "50, the day's 10, 20 stored";
  EXPECT_EQ(10, PlayerField(1, player::kTroops));
}

TEST_F(EmpireTest, SpyRecallsTroopsFromAnotherCity) {
  PreparePlayer(kSeattle);
  Own(kDenver);
  SetCityField(kDenver, city::kBaseTroops1 + 4, 300);
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  T().Send("=");
  ASSERT_TRUE(T().WaitForText(
      "Do you wish to <1> Recall troops or <2> Gather supplies"))
      << T().Dump();
  EXPECT_EQ(11, Fg("Do you wish to <1> Recall troops"));
  T().Send("1");
  ASSERT_TRUE(T().WaitForText("What city do you want to get them from?"))
      << T().Dump();
  EXPECT_TRUE(T().Shown(
      "Enter the city name EXACTLY as it appears from the <C> command."));
  T().Send("denver\r");
  ASSERT_TRUE(T().WaitForText("That city doesn't exist!")) << T().Dump();
  ASSERT_TRUE(WaitForPrompt("=")) << T().Dump();

  T().Send("=");
  ASSERT_TRUE(T().WaitForText(
      "Do you wish to <1> Recall troops or <2> Gather supplies"));
  T().Send("1");
  ASSERT_TRUE(T().WaitForText("What city do you want to get them from?"));
  T().Send("Denver\r");
  ASSERT_TRUE(T().WaitForText("Which Base do you take from?")) << T().Dump();
  EXPECT_TRUE(T().Shown("Base 2 has  300 troops."));
  T().Send("2");
  ASSERT_TRUE(T().WaitForText("How many do you request?")) << T().Dump();
  T().Send("300\r");
  ASSERT_TRUE(T().WaitForText("All the troops show up ready to fight!"))
      << T().Dump();
  EXPECT_EQ(12, Fg("All the troops show up ready to fight!"));
  ASSERT_TRUE(WaitForPrompt("=")) << T().Dump();
  ASSERT_NO_FATAL_FAILURE(Quit());
  EXPECT_EQ(0, CityField(kDenver, city::kBaseTroops1 + 4));
  EXPECT_EQ(400, PlayerField(1, player::kTroops));
  EXPECT_EQ(1, PlayerField(1, player::kSpies));
}

TEST_F(EmpireTest, MessengerNamesTheTargetOnceTwentyCitiesAreCounted) {
  PreparePlayer(kSeattle);
  for (int c = 13; c <= 32; ++c) Own(c);
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  T().Send("C");
  ASSERT_TRUE(WaitForKeyPrompt()) << T().Dump();
  T().Send(" ");
  ASSERT_TRUE(
      T().WaitForText("A dark messenger shows up at your camp one night..."))
      << T().Dump();
  EXPECT_EQ(2, Fg("A dark messenger"));
  ASSERT_TRUE(
      T().WaitForText("The time has come to destroy the Invader's Stronghold!"))
      << T().Dump();
  int hq = PlayerField(1, player::kHqCity);
  int forces = PlayerField(1, player::kHqForces);
  ASSERT_GE(hq, 1);
  ASSERT_LE(hq, 34);
  EXPECT_GE(forces, 1000);
  EXPECT_LE(forces, 1999);
  std::string whisper = "He whispers " + dir_.CityName(hq) +
                        " and then disappears in to the night's mist.";
  EXPECT_TRUE(T().Shown(whisper)) << T().Dump();
  EXPECT_EQ(3, Fg("He whispers"));
  if (hq == kSeattle) {
    ASSERT_TRUE(T().WaitForText("Should we attack?")) << T().Dump();
    T().Send("N\r");
  }
  ASSERT_TRUE(WaitForPrompt("C")) << T().Dump();
  T().Send("I");
  ASSERT_TRUE(WaitForKeyPrompt()) << T().Dump();
  EXPECT_TRUE(T().Shown("Your target HQ-City is " + dir_.CityName(hq) + "."))
      << T().Dump();
  T().Send(" ");
  if (hq == kSeattle) {
    ASSERT_TRUE(T().WaitForText("Should we attack?")) << T().Dump();
    T().Send("N\r");
  }
  ASSERT_TRUE(WaitForPrompt("I")) << T().Dump();
  ASSERT_NO_FATAL_FAILURE(Quit());
  EXPECT_EQ(hq, PlayerField(1, player::kHqCity)) << "the messenger comes once";
  EXPECT_EQ(forces, PlayerField(1, player::kHqForces));
}

TEST_F(EmpireTest, KilledPlayerVisit) {
  PreparePlayer(kSeattle, /*troops=*/-1);
  ASSERT_NO_FATAL_FAILURE(StartVisit());
  ASSERT_TRUE(
      T().WaitForText("Sorry, but you seem to have lost all your forces..."))
      << T().Dump();
  ASSERT_TRUE(WaitForKeyPrompt()) << T().Dump();
  EXPECT_EQ("Sorry, but you seem to have lost all your forces...",
            T().RowText(1));
  EXPECT_EQ(1, T().CellAt(1, 1).fg);
  EXPECT_EQ("grab you!", T().RowText(4));
  EXPECT_EQ(
      "forcing you to start all over....HAVE A NICE DAY AND THANKS FOR "
      "PLAYING!",
      T().RowText(8));
  FinishVisit();
  std::string record = dir_.PlayerRecord(1);
  EXPECT_EQ(-1, Int32At(record, player::kTroops));
  EXPECT_EQ(0, Int32At(record, player::kScore));
  EXPECT_EQ(Padded("x", 500),
            record.substr(player::kSearchMap, player::kSearchMapWidth));
  std::vector<std::string> news = CrLfLines(dir_.Read("news.dat"));
  ASSERT_FALSE(news.empty());
  EXPECT_EQ("JOHN SMITH has blown it and been killed!", news.back());
}

// The headquarters battle in the city the player stands in, and the won
// game told to the next caller, who changes nothing.
TEST_F(EmpireTest, VictoryAtThePreparedHeadquarters) {
  PreparePlayer(kLosAngeles, /*troops=*/900, /*commandos=*/200);
  for (int c = 1; c <= 20; ++c) Own(c);
  SetPlayerField(1, player::kHqCity, kLosAngeles);
  SetPlayerField(1, player::kHqForces, 1900);
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  T().Send("C");
  ASSERT_TRUE(WaitForKeyPrompt()) << T().Dump();
  T().Send(" ");
  ASSERT_TRUE(
      T().WaitForText("You have safely arrived in the HQ-City of Los Angeles."))
      << T().Dump();
  EXPECT_EQ(13, Fg("You have safely arrived"));
  EXPECT_TRUE(
      T().Shown("Your scouts report there are  1900 Invader forces here."));
  EXPECT_EQ(14, Fg("Your scouts report"));
  ASSERT_TRUE(T().WaitForText("Should we attack?")) << T().Dump();
  T().Send("y\r");
  ASSERT_TRUE(T().WaitForText("The Invaders HQ suddenly gets VERY quiet..."))
      << T().Dump();
  EXPECT_EQ(15, Fg("The Invaders HQ"));
  ASSERT_TRUE(WaitForKeyPrompt()) << T().Dump();
  EXPECT_EQ("All of a sudden there's a huge explosion just as the last",
            T().RowText(1));
  EXPECT_EQ("of your forces manage to dive for cover.  Guess what?",
            T().RowText(2));
  EXPECT_EQ("You have WON -", T().RowText(3));
  EXPECT_EQ("                             THE MORVANE!", T().RowText(9));
  EXPECT_EQ(12, T().CellAt(9, 30).fg);
  FinishVisit();

  std::string one = dir_.PlayerRecord(1);
  EXPECT_EQ(Padded("over", 35), one.substr(player::kName, 35));
  EXPECT_EQ(10000 + 20 * 55 + 200, Int32At(one, player::kScore));
  EXPECT_EQ(900, Int32At(one, player::kTroops));
  EXPECT_EQ(Padded(kName, 35), dir_.PlayerRecord(2).substr(player::kName, 35));

  std::map<std::string, std::string> before = dir_.Files();
  PtyTerminal next;
  ASSERT_TRUE(next.Start(MORV60_PATH, {"morv.cfg", "LOCAL"}, dir_.path()));
  ASSERT_TRUE(next.WaitForText(kNameQuestion)) << next.Dump();
  next.Send("Mary Jones\r");
  ASSERT_TRUE(next.WaitForText(kAnsiQuestion)) << next.Dump();
  next.Send("N\r");
  ASSERT_TRUE(next.WaitForText(kPressAnyKey)) << next.Dump();
  next.Send(" ");
  ASSERT_TRUE(next.WaitForText(kMusicQuestion)) << next.Dump();
  next.Send("n");
  ASSERT_TRUE(next.WaitForText(
      "Well, it would seem JOHN SMITH has beaten the Invaders!"))
      << next.Dump();
  EXPECT_TRUE(next.WaitForText("                             THE MORVANE"))
      << next.Dump();
  EXPECT_TRUE(next.Shown(
      "Congrats to JOHN SMITH's incredible intellect, charisma, and LUCK!"));
  next.Send(" ");
  EXPECT_EQ(0, next.WaitForExit()) << next.Dump();
  EXPECT_EQ(before, dir_.Files());
}

// A whole short game: a new game made by the setup program, a first visit,
// an empire of twenty cities prepared in the files, then the road to the
// headquarters and the victory, all by keys.
TEST_F(EmpireTest, WholeShortGameFromANewGameToVictory) {
  EXPECT_EQ(std::string(50 * 39, '\0'), dir_.Read("morvfood.dat"))
      << "a new game has no food dates";
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  ASSERT_NO_FATAL_FAILURE(Quit());
  ASSERT_EQ(Padded(kName, 35), dir_.PlayerRecord(1).substr(player::kName, 35));
  EXPECT_EQ(50 * 39u, dir_.Read("morvfood.dat").size());

  // Twenty cities won, the messenger's news, an army, and a camp at
  // Colorado Springs, 70 miles (no road events) from the Invaders in Denver.
  for (int c = 13; c <= 32; ++c) Own(c);
  SetPlayerField(1, player::kCityNumber, kColoradoSprings);
  SetPlayerField(1, player::kTroops, 1500);
  SetPlayerField(1, player::kHqCity, kDenver);
  SetPlayerField(1, player::kHqForces, 1999);

  NewTerminal();
  ASSERT_NO_FATAL_FAILURE(ReachPrompt());
  T().Send("C");
  ASSERT_TRUE(WaitForKeyPrompt()) << T().Dump();
  EXPECT_TRUE(T().Shown("Kansas City"));
  EXPECT_TRUE(T().Shown("Orlando"));
  T().Send(" ");
  ASSERT_TRUE(WaitForPrompt("C")) << T().Dump();
  T().Send("X");
  ASSERT_TRUE(T().WaitForText(" 2. Denver ( 70 miles away.)")) << T().Dump();
  T().Send("2");
  ASSERT_TRUE(
      T().WaitForText("You have safely arrived in the HQ-City of Denver."))
      << T().Dump();
  EXPECT_TRUE(
      T().Shown("Your scouts report there are  1999 Invader forces here."));
  ASSERT_TRUE(T().WaitForText("Should we attack?")) << T().Dump();
  T().Send("N\r");  // not yet: the question comes again at the next pass
  ASSERT_TRUE(WaitForPrompt("X")) << T().Dump();
  T().Send("I");
  ASSERT_TRUE(WaitForKeyPrompt()) << T().Dump();
  EXPECT_TRUE(T().Shown("Your target HQ-City is Denver.")) << T().Dump();
  EXPECT_TRUE(T().Shown("Fuel Left: 18"));
  T().Send(" ");
  ASSERT_TRUE(T().WaitFor([&] {
    return T().RowText(T().CursorRow()).rfind("Should we attack?", 0) == 0;
  })) << T().Dump();
  T().Send("Y\r");
  ASSERT_TRUE(T().WaitForText("The Invaders HQ suddenly gets VERY quiet..."))
      << T().Dump();
  ASSERT_TRUE(T().WaitForText("You have WON -")) << T().Dump();
  FinishVisit();

  std::string one = dir_.PlayerRecord(1);
  EXPECT_EQ(Padded("over", 35), one.substr(player::kName, 35));
  EXPECT_EQ(kDenver, Int32At(one, player::kCityNumber));
  EXPECT_EQ(18, Int32At(one, player::kFuel));
  EXPECT_EQ(10000 + 20 * 55 + 100, Int32At(one, player::kScore));
  EXPECT_EQ(Padded(kName, 35), dir_.PlayerRecord(2).substr(player::kName, 35));
  std::vector<std::string> news = CrLfLines(dir_.Read("news.dat"));
  EXPECT_EQ(3u, news.size()) << "the first line and two log-ins";
}

}  // namespace
}  // namespace morv::e2e
