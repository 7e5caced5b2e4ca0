// The daily food: once per calendar day, none on the day a player joins,
// its file made when missing.
#include "game/daily_food.h"

#include <gtest/gtest.h>

#include "common/game_files.h"
#include "common/text.h"
#include "game/login.h"
#include "game/records.h"
#include "platform/dos_file.h"
#include "records/daily_food_file.h"
#include "tests/support/test_game.h"

namespace morv::game {
namespace {

class DailyFoodTest : public GameTest {
 protected:
  void SetUp() override {
    t_.door.state.ConfigurationLines = {
        "PCBOARD.SYS", "Test BBS", "SAM", "SYSOP", "50", "10", "bulletin.txt"};
    Name(1, "ZED");
    Name(2, "YAN");
    Name(3, "ANN");
  }
  // A visit of `user` on the given day at the given hour, its log-in saving
  // the day's food as the visit does; the food he has afterwards.
  int Visit(const std::string& user, int day, int hour) {
    t_.clock.Set(2027, 1, day, hour, 0, 0);
    t_.StartCall(hour * 60 + 500);  // a new call
    t_.door.ClearScreen();
    Game game(t_.door, dir_.path().string());
    t_.door.state.Call.Caller.UserName = user;
    LoadCityList(game);
    LoginPlayer(game);
    if (DailyFood(game)) SavePlayer(game);
    return game.state.Player.Food;
  }
};

TEST_F(DailyFoodTest, OncePerCalendarDay) {
  // ANN played before the file existed: her slot has no date, and the
  // first visit gives her the day's food and records her.
  EXPECT_EQ(60, Visit("ANN", 5, 9));
  EXPECT_TRUE(platform::FileExists(PathOf(kDailyFoodFile)));
  EXPECT_EQ(50 * records::kDailyFoodRecordSize,
            platform::FileLength(PathOf(kDailyFoodFile)));
  EXPECT_EQ(60, Visit("ANN", 5, 23));

  // Past midnight the supply train comes, once.
  EXPECT_EQ(70, Visit("ANN", 6, 0));
  EXPECT_EQ("Your supply train brings  10 points of food.", t_.Row(2));
  EXPECT_EQ(0x0A, t_.Attr(2, 1));
  EXPECT_EQ(70, GetPlayer(3).Food) << "saved at once";
  EXPECT_EQ(70, Visit("ANN", 6, 18));
  EXPECT_EQ("", t_.Row(2));
  EXPECT_EQ(80, Visit("ANN", 9, 12)) << "days missed are not made up";
}

TEST_F(DailyFoodTest, NewPlayerStartsWithTheStartingFood) {
  EXPECT_EQ(50, Visit("BOB", 5, 9));  // takes slot 4
  EXPECT_EQ("", t_.Row(1));
  EXPECT_EQ(60, Visit("BOB", 6, 9));

  // The sysop frees slot 4 and CAROL takes it the same day: hers is a new
  // record, not BOB's day.
  Name(4, "x");
  EXPECT_EQ(60, Visit("CAROL", 6, 10)) << "the slot keeps its values";
  EXPECT_EQ(70, Visit("CAROL", 7, 10));
}

TEST_F(DailyFoodTest, NoFoodPerDayGivesNothing) {
  for (const char* line : {"0", "-20", "none"}) {
    t_.door.state.ConfigurationLines[5] = line;
    platform::RemoveFile(PathOf(kDailyFoodFile));
    Visit("ANN", 5, 9);
    EXPECT_EQ(50, Visit("ANN", 6, 9)) << line;
  }
}

TEST_F(DailyFoodTest, ShortFileIsMadeWholeKeepingItsRecords) {
  Visit("ANN", 5, 9);  // record 3
  std::string bytes = ReadText(kDailyFoodFile);
  WriteText(kDailyFoodFile, bytes.substr(0, 3 * records::kDailyFoodRecordSize));
  EXPECT_EQ(60, Visit("ANN", 5, 10)) << "the day is still known";
  // A slot past the file's end makes it whole first.
  EXPECT_EQ(50, Visit("BOB", 5, 11)) << "a new player's first day";
  EXPECT_EQ(50 * records::kDailyFoodRecordSize,
            platform::FileLength(PathOf(kDailyFoodFile)));
  EXPECT_EQ(60, Visit("ANN", 5, 12)) << "her day is kept";
}

}  // namespace
}  // namespace morv::game
