// The coordinate search and the Communication Post against a scripted door:
// refused coordinates, fractions, the fixed sectors, a plain sector marked,
// the capture written before it is announced, and two visits on one city.
#include "game/search.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/text.h"
#include "game/login.h"
#include "game/records.h"
#include "game/run_game.h"
#include "game/search_map.h"
#include "tests/support/test_game.h"

namespace morv::game {
namespace {

// The cell of sector (x, y) in a search map.
std::string Cell(const std::string& map, int x, int y) {
  return map.substr(static_cast<size_t>(((y - 1) * 10 + (x - 1)) * 5), 5);
}

class SearchTest : public GameTest {
 protected:
  void SetUp() override {
    LogIn("ANN");  // player 1, in city 2
    t_.door.state.Call.AnsiEnabled = 1;
    t_.door.state.RaiseOnCarrierLoss = 1;
    ResetSearchMap(game_);
    BuildMapRows(game_);
    s().TroopsSent = 10;
    s().CommandosSent = 10;
    s().EncounterMode = 1;
  }
  GameState& s() { return game_.state; }
};

TEST_F(SearchTest, QuestionsRepeatUntilASectorIsUsableThenThePatrolMarksIt) {
  // Empty, out of range and negative answers are asked again; then (4, 4).
  t_.console.Type("\r11\r4\r\r4\r-2\r4\r4\rk");
  // The patrol meets civilians: no battle.
  ASSERT_TRUE(
      SeedFor(t_, [](door::Door& d) { return d.RandomNumber(1, 26) == 2; }));
  SearchCoordinate(game_);
  EXPECT_EQ(0u, t_.console.pending_keys());
  EXPECT_EQ(49, s().Player.Food);
  EXPECT_EQ(kClearedCell, Cell(GetPlayer(1).SearchMap, 4, 4));
  // The map row is drawn again at its place: row 5, the sector at column 8.
  EXPECT_EQ("    ???.??????", t_.Row(5));
  EXPECT_EQ(0x0C, t_.Attr(5, 8));
}

TEST_F(SearchTest, FixedSectorsAndFractionsSpendNothing) {
  struct Case {
    const char* typed;
    const char* message;
  } cases[] = {
      {"5\r5\r", " You already know where you are!"},
      {"4.6\r5.4\r", " You already know where you are!"},
      {"1.4\r1.4\r", " You know there's a base there, I hope you control it!"},
      {"0\r0\r", " You know there's a base there, I hope you control it!"},
      {"10\r1\r", " You know there's a base there, I hope you control it!"},
      {"1\r10\r", " You know there's a base there, I hope you control it!"},
  };
  std::string map = GetPlayer(1).SearchMap;
  for (const Case& c : cases) {
    t_.console.Type(c.typed);
    t_.console.Type("k");
    SearchCoordinate(game_);
    EXPECT_EQ(c.message, t_.Row(17)) << c.typed;
    EXPECT_EQ(0x0B, t_.Attr(17, 2));
    EXPECT_EQ(0u, t_.console.pending_keys()) << c.typed;
  }
  EXPECT_EQ(50, s().Player.Food);
  EXPECT_EQ(map, GetPlayer(1).SearchMap) << "no sector marked";
}

TEST_F(SearchTest, PlainSectorIsMarkedAlsoWhenEveryForceDies) {
  ASSERT_TRUE(SeedFor(t_, [](door::Door& d) {
    return d.RandomNumber(1, 26) == 1 && d.RandomNumber(10, 80) == 79;
  }));
  t_.console.Type("8\r2\rkk");
  SearchCoordinate(game_);
  EXPECT_EQ(0, s().BattleResult);
  EXPECT_EQ(90, s().Player.Troops);
  PlayerRecord saved = GetPlayer(1);
  EXPECT_EQ(kClearedCell, Cell(saved.SearchMap, 8, 2));
  EXPECT_EQ(90, saved.Troops) << "the mark saves the player as he stands";
  EXPECT_EQ(49, saved.Food);
}

// The sector is marked in the saved record once the patrol sets out: a call
// ending at any of the patrol's waits leaves it searched.
TEST_F(SearchTest, CallEndingDuringTheSearchsPatrolLeavesTheSectorMarked) {
  struct Case {
    const char* wait;
    int event;
  } cases[] = {
      {"the patrol's last key", 2},  // civilians: no wait before it
      {"the troop report's question", 16},
      {"the battle's key", 1},
  };
  for (const Case& c : cases) {
    SetUp();
    const int event = c.event;
    ASSERT_TRUE(SeedFor(t_, [event](door::Door& d) {
      return d.RandomNumber(1, 26) == event;
    })) << c.wait;
    t_.console.Type("6\r3\r");  // then no key at all
    try {
      SearchCoordinate(game_);
      ADD_FAILURE() << "the call should have ended at " << c.wait;
    } catch (const door::RunError& error) {
      EXPECT_THROW(OnRunError(game_, error), door::ProgramEnd);
    }
    EXPECT_EQ(kClearedCell, Cell(GetPlayer(1).SearchMap, 6, 3)) << c.wait;
  }
}

TEST_F(SearchTest, ForcesNotAtHomeAreRefused) {
  s().TroopsSent = 500;
  t_.console.Type("k");
  SearchCoordinate(game_);
  EXPECT_EQ(" You have a Platoon larger than your available forces!",
            t_.Row(17));
  EXPECT_EQ(" Fix it with the 'P' command or enter fewer forces...",
            t_.Row(18));
  s().TroopsSent = 0;
  SearchCoordinate(game_);  // nothing asked
  EXPECT_EQ(0u, t_.console.pending_keys());
  EXPECT_EQ(50, s().Player.Food);
}

TEST_F(SearchTest, CaptureIsWrittenThenAnnounced) {
  WriteText("comtake", "THE POST IS YOURS\r\n");
  t_.console.Type("3\r7\r");
  t_.console.TypeAfterWait("kk");  // the screen's key, then the message's
  SearchCoordinate(game_);
  CityRecord city = GetCity(2);
  EXPECT_EQ(1, city.CommPostHolder);
  EXPECT_EQ(kPostCell, Cell(GetPlayer(1).SearchMap, 3, 7));
  EXPECT_NE(std::string::npos,
            ReadText(kNewsFile).find(
                "ANN has found and taken a city's Communications Post!\r\n"));
  // The redraw after it finds no frame here and writes the panel over the
  // message: the city's name from column 4.
  const std::string taken = "You find the Communication Post and take it out!";
  EXPECT_EQ(taken.substr(0, 3) + PadRight("Portland", 16) + taken.substr(19),
            t_.Row(1));
  EXPECT_EQ(0x0E, t_.Attr(1, 1));
  EXPECT_EQ(50, s().Player.Food) << "taking the post costs no food";
  EXPECT_EQ(100, s().Player.Troops);

  t_.console.Type("3\r7\rk");
  SearchCoordinate(game_);
  EXPECT_EQ(" You have already taken the communications post!", t_.Row(17));
  EXPECT_EQ(0x0F, t_.Attr(17, 2));
  EXPECT_EQ(0u, t_.console.pending_keys());
}

TEST_F(SearchTest, CallEndingAtTheCaptureScreenLeavesThePostTaken) {
  WriteText("comtake", "THE POST IS YOURS\r\n");
  t_.console.Type("3\r7\r");  // then no key at the screen's end
  EXPECT_THROW(SearchCoordinate(game_), door::RunError);
  EXPECT_EQ(1, GetCity(2).CommPostHolder);
  EXPECT_EQ(kPostCell, Cell(GetPlayer(1).SearchMap, 3, 7));
}

TEST_F(SearchTest, LineModeShowsTheScreenFileOnly) {
  t_.door.state.Call.AnsiEnabled = 0;
  t_.console.Type("3\r7\r");  // no comtake file: the door says so
  t_.console.TypeAfterWait("k");
  SearchCoordinate(game_);
  EXPECT_EQ(1, GetCity(2).CommPostHolder);
  EXPECT_EQ(0u, t_.console.pending_keys());
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(std::string::npos,
              t_.Row(row).find("You find the Communication Post"));
}

TEST_F(SearchTest, PostOfAnotherPlayersCityLeavesTheCityToNoOne) {
  CityRecord city = GetCity(2);
  city.Owner = 5;
  city.CommPostHolder = 5;
  PutCity(2, city);
  Name(5, "EVE");
  LoadCurrentCity(game_);
  ASSERT_EQ(PadRight("EVE", 35), s().OwnerName);
  t_.console.Type("3\r7\r");
  t_.console.TypeAfterWait("kk");
  SearchCoordinate(game_);
  EXPECT_EQ(1, GetCity(2).CommPostHolder);
  EXPECT_EQ(100, GetCity(2).Owner);
  EXPECT_EQ("No One!", s().OwnerName);
}

TEST_F(SearchTest, PostOffTheGridMarksNothing) {
  CityRecord city = GetCity(2);
  city.CommPostX = 15;
  city.CommPostY = -3;
  city.CommPostHolder = 1;
  PutCity(2, city);
  LoadCurrentCity(game_);
  BuildMapRows(game_);
  EXPECT_EQ(FreshSearchMap(), GetPlayer(1).SearchMap);
  for (const std::string& row : s().MapRows) EXPECT_EQ(50u, row.size());
}

// Two visits in one city through the real commands: A takes the post with
// S; B, who read the city before, quits: the post stays A's.
TEST_F(SearchTest, PostTakenOnOneNodeSurvivesAQuitOnAnother) {
  Name(2, "BOB");
  PlayerRecord bob = GetPlayer(2);
  bob.CityNumber = 2;
  PutPlayer(2, bob);
  door::TestDoor other;
  Game b(other.door, dir_.path().string());
  other.door.state.Call.Caller.UserName = "BOB";
  LoadCityList(b);
  LoginPlayer(b);
  LoadCurrentCity(b);

  t_.door.state.Call.AnsiEnabled = 0;
  s().DefaultCommand = "S";
  t_.console.Type("s10\r10\r3\r7\rk");
  CommandPass(game_);
  ASSERT_EQ(1, GetCity(2).CommPostHolder);

  other.console.Type("qy");
  try {
    CommandLoop(b);
  } catch (const door::ProgramEnd&) {
  }
  EXPECT_EQ(1, GetCity(2).CommPostHolder);
  EXPECT_EQ(1, b.state.City.CommPostHolder) << "B saved the fresh record";
}

// The post of a city that another node claimed after this one read it
// leaves the city to no one: an owner always holds his whole city.
TEST_F(SearchTest, PostOfACityClaimedMeanwhileLeavesItToNoOne) {
  CityRecord city = GetCity(2);
  city.Owner = 5;
  city.CommPostHolder = 5;
  city.BaseHolder = {5, 5, 5, 5};
  PutCity(2, city);  // s().City is still the record as read before
  Name(5, "EVE");
  t_.console.Type("3\r7\r");
  t_.console.TypeAfterWait("kk");
  SearchCoordinate(game_);
  EXPECT_EQ(1, GetCity(2).CommPostHolder);
  EXPECT_EQ(100, GetCity(2).Owner);
  EXPECT_EQ("No One!", s().OwnerName);
}

}  // namespace
}  // namespace morv::game
