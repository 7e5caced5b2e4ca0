// Search or assault against a scripted door: the gatekeeping, assaults won
// and lost, a base already held, an answer that names no base, the former
// holder's map, a call that ends at the battle, and the claim of a city.
#include "game/assault.h"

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

std::string Cell(const std::string& map, int x, int y) {
  return map.substr(static_cast<size_t>(((y - 1) * 10 + (x - 1)) * 5), 5);
}

class AssaultTest : public GameTest {
 protected:
  void SetUp() override {
    CityRecord city = GetCity(2);
    city.CommPostHolder = 1;
    PutCity(2, city);
    PlayerRecord ann = GetPlayer(1);
    ann.Troops = 200;
    ann.Commandos = 50;
    PutPlayer(1, ann);
    LogIn("ANN");  // player 1, in city 2, which holds its post
    t_.door.state.Call.AnsiEnabled = 1;
    t_.door.state.RaiseOnCarrierLoss = 1;
    ResetSearchMap(game_);
    BuildMapRows(game_);
  }
  GameState& s() { return game_.state; }

  void Command(const std::string& key, const std::string& typed) {
    s().DefaultCommand = key;
    t_.console.Type(typed);
    SearchOrAssault(game_);
  }
};

TEST_F(AssaultTest, NeitherInAnOwnedCityAndAssaultNeedsThePost) {
  s().City.Owner = 1;
  for (const char* key : {"S", "A"}) {
    t_.door.ClearScreen();
    Command(key, "k");
    EXPECT_EQ(" You can only <H>unt in a city you control!", t_.Row(17)) << key;
    EXPECT_EQ(0x0C, t_.Attr(17, 2));
    EXPECT_EQ(0u, t_.console.pending_keys())
        << key << ": read before the prompt";
  }
  s().City.Owner = 0;
  s().City.CommPostHolder = 7;
  Command("A", "k");
  EXPECT_EQ(" Capture the Communications Post first!", t_.Row(17));
  EXPECT_EQ(0x0D, t_.Attr(17, 2));
  EXPECT_EQ(0u, t_.console.pending_keys()) << "a key wait";
  EXPECT_EQ(50, s().Player.Food);
  EXPECT_EQ(0, s().EncounterMode);
}

TEST_F(AssaultTest, WonBaseReturnsHalfAndLeavesTheCityToNoOne) {
  Command("A", "101\r20\r1k");  // strength 201 against 100
  EXPECT_EQ(1, s().BattleResult);
  EXPECT_EQ(200 - 101 + 50, s().Player.Troops);
  EXPECT_EQ(50 - 20 + 10, s().Player.Commandos);
  EXPECT_EQ(49, s().Player.Food);
  EXPECT_EQ("No One!", s().OwnerName);
  CityRecord city = GetCity(2);
  EXPECT_EQ(1, city.BaseHolder[0]);
  EXPECT_EQ(0, city.BaseTroops[0]);
  EXPECT_EQ(100, city.Owner);
  PlayerRecord saved = GetPlayer(1);
  EXPECT_EQ(kBaseCell, Cell(saved.SearchMap, 1, 1));
  EXPECT_EQ(149, saved.Troops) << "written with the forces home";
  EXPECT_EQ(" Your forces wipe the enemy out!", t_.Row(19));
  // The map is shown with the base taken.
  EXPECT_EQ("    B????????", t_.Row(2).substr(0, 13));
  EXPECT_EQ(0x0A, t_.Attr(2, 5));
}

TEST_F(AssaultTest, LostBaseKeepsWhatTheAttackersStrengthLeft) {
  Command("A", "40\r10\r1k");  // strength 90 against 100
  EXPECT_EQ(0, s().BattleResult);
  EXPECT_EQ(160, s().Player.Troops);
  EXPECT_EQ(40, s().Player.Commandos);
  EXPECT_EQ(49, s().Player.Food);
  CityRecord city = GetCity(2);
  EXPECT_EQ(0, city.BaseHolder[0]);
  EXPECT_EQ(10, city.BaseTroops[0]);
  EXPECT_EQ(0, city.Owner);
  EXPECT_EQ(" Your forces were no match for the victorious enemies!",
            t_.Row(19));
}

TEST_F(AssaultTest, BaseQuestionAndTheAnswersThatFightNoBattle) {
  // No key at the base question: the screen, and the forces come home.
  t_.console.Type("10\r1\r");
  try {
    s().DefaultCommand = "A";
    SearchOrAssault(game_);
    FAIL();
  } catch (const door::RunError& error) {
    EXPECT_EQ(" 1. North-West Corner        2. North-East Corner", t_.Row(17));
    EXPECT_EQ(0x0D, t_.Attr(17, 2));
    EXPECT_EQ(" 3. South-West Corner        4. South-East Corner", t_.Row(18));
    EXPECT_EQ(" Which base do you attack", t_.Row(19).substr(0, 25));
    EXPECT_EQ(0x0C, t_.Attr(19, 2));
    EXPECT_THROW(OnRunError(game_, error), door::ProgramEnd);
  }
  EXPECT_EQ(200, GetPlayer(1).Troops);
  EXPECT_EQ(50, GetPlayer(1).Commandos);
}

TEST_F(AssaultTest, NoBaseNamedCostsOneFood) {
  CityRecord before = GetCity(2);
  Command("A", "10\r1\rz");
  EXPECT_EQ(200, s().Player.Troops);
  EXPECT_EQ(50, s().Player.Commandos);
  EXPECT_EQ(49, s().Player.Food);
  EXPECT_EQ(before.BaseTroops, GetCity(2).BaseTroops);
  EXPECT_EQ(before.Owner, GetCity(2).Owner);
}

TEST_F(AssaultTest, BaseAlreadyHeldCostsNothingAndOnlyBaseOneWaits) {
  s().City.BaseHolder = {1, 1, 0, 0};
  Command("A", "10\r1\r1k");
  EXPECT_EQ(" You already control this base.", t_.Row(17));
  EXPECT_EQ(0x0E, t_.Attr(17, 2));
  EXPECT_EQ(0u, t_.console.pending_keys()) << "base 1 waits for a key";
  Command("A", "10\r1\r2");
  EXPECT_EQ(" You already control this base.", t_.Row(17));
  EXPECT_EQ(0u, t_.console.pending_keys());
  EXPECT_EQ(200, s().Player.Troops);
  EXPECT_EQ(50, s().Player.Commandos);
  EXPECT_EQ(50, s().Player.Food);
}

TEST_F(AssaultTest, AssaultForceLargerThanTheArmy) {
  s().Player.Troops = 100;
  s().TroopsSent = 150;
  s().CommandosSent = 20;
  t_.console.Type("k");
  AssaultBase(game_);
  EXPECT_EQ(" You have a Assault force larger than your available forces!",
            t_.Row(17));
  EXPECT_EQ(0x0F, t_.Attr(17, 2));
  EXPECT_EQ(" Fix by entering fewer forces...", t_.Row(18));
  EXPECT_EQ(50, s().Player.Food);
  EXPECT_EQ(100, s().Player.Troops);
}

// Winning base 3 from player 12 clears it from his map when he is in this
// city with a map; his record is changed in place, keeping what another
// node wrote to it, and the caller's record is not touched by it.
TEST_F(AssaultTest, FormerHoldersMap) {
  struct Case {
    const char* name;
    int32_t city;
    bool valid_map;
    bool cleared;
  } cases[] = {
      {"in this city", 2, true, true},
      {"in another city", 9, true, false},
      {"with the placeholder map", 2, false, false},
  };
  for (const Case& c : cases) {
    CityRecord city = GetCity(2);
    city.BaseHolder[2] = 12;
    city.BaseTroops[2] = 5;
    city.Owner = 0;
    PutCity(2, city);
    RereadCurrentCity(game_);
    PlayerRecord eve = GetPlayer(12);
    eve.Name = PadRight("EVE", 35);
    eve.CityNumber = c.city;
    std::string map = FreshSearchMap();
    map.replace(((10 - 1) * 10 + 0) * 5, 5, kBaseCell);
    eve.SearchMap = c.valid_map ? map : PadRight("x", 500);
    eve.Food = 33;
    PutPlayer(12, eve);

    Command("A", "10\r1\r3k");
    ASSERT_EQ(1, s().BattleResult) << c.name;
    PlayerRecord after = GetPlayer(12);
    if (c.cleared) {
      EXPECT_EQ(kUnknownCell, Cell(after.SearchMap, 1, 10)) << c.name;
      std::string expected = map;
      expected.replace(((10 - 1) * 10 + 0) * 5, 5, kUnknownCell);
      EXPECT_EQ(expected, after.SearchMap) << c.name;
    } else {
      EXPECT_EQ(eve.SearchMap, after.SearchMap) << c.name;
    }
    EXPECT_EQ(33, after.Food) << c.name;
    EXPECT_EQ(PadRight("EVE", 35), after.Name);
    EXPECT_EQ(1, GetCity(2).BaseHolder[2]);
    EXPECT_EQ(kBaseCell, Cell(GetPlayer(1).SearchMap, 1, 10));
    EXPECT_EQ(PadRight("ANN", 35), GetPlayer(1).Name);
    EXPECT_EQ(1, s().PlayerNumber);
  }
}

// The outcome of an assault is written before it is announced: a call
// that ends at the battle's key wait keeps the base and half the forces,
// counted once.
TEST_F(AssaultTest, CallEndingAtTheBattleKeepsTheOutcome) {
  t_.console.Type("101\r20\r2");  // 201 against 200
  try {
    s().DefaultCommand = "A";
    SearchOrAssault(game_);
    FAIL();
  } catch (const door::RunError& error) {
    EXPECT_EQ(" Your forces wipe the enemy out!", t_.Row(19));
    EXPECT_THROW(OnRunError(game_, error), door::ProgramEnd);
  }
  EXPECT_EQ(1, GetCity(2).BaseHolder[1]);
  PlayerRecord saved = GetPlayer(1);
  EXPECT_EQ(149, saved.Troops);
  EXPECT_EQ(40, saved.Commandos);
  EXPECT_EQ(49, saved.Food);
}

TEST_F(AssaultTest, CityIsClaimedOnceItsBasesAndPostAreAllHis) {
  s().City.BaseHolder = {1, 1, 1, 0};
  ClaimCityIfComplete(game_);
  EXPECT_EQ(0, GetCity(2).Owner);

  // The fourth base falls; the next turn makes the city his.
  s().City.BaseHolder = {1, 1, 1, 0};
  SaveCurrentCity(game_);
  Command("A", "200\r50\r4k");  // 450 against 400
  ASSERT_EQ(100, GetCity(2).Owner);
  t_.console.Type("z");
  CommandPass(game_);
  EXPECT_EQ(1, GetCity(2).Owner);
  EXPECT_NE(std::string::npos,
            ReadText(kNewsFile).find(
                "ANN has taken the whole city of Portland!\r\n"));
  EXPECT_EQ(s().Player.Name, s().OwnerName);
  // Now S and A say only hunting is left here.
  Command("S", "k");
  EXPECT_EQ(" You can only <H>unt in a city you control!", t_.Row(17));
}

// Another node changed the city since this one read it: the gate, the
// defenders and the outcome are taken from the record as the file holds
// it, and the outcome is written into that record.
TEST_F(AssaultTest, AssaultIsDecidedOnTheCityAsTheFileHoldsIt) {
  struct Case {
    const char* name;
    std::function<void(CityRecord&)> meanwhile;  // the other node's play
    int result;                                  // BattleResult
    std::string message;                         // row 17 when refused
    std::function<void(const CityRecord&)> check;
    int32_t food_spent;
  } cases[] = {
      {"post taken", [](CityRecord& c) { c.CommPostHolder = 5; }, 2,
       " Capture the Communications Post first!",
       [](const CityRecord& c) {
         EXPECT_EQ(100, c.BaseTroops[0]);
         EXPECT_EQ(0, c.BaseHolder[0]);
       },
       0},
      {"base taken by him elsewhere",
       [](CityRecord& c) { c.BaseHolder[0] = 1; }, 2,
       " You already control this base.",
       [](const CityRecord& c) { EXPECT_EQ(100, c.BaseTroops[0]); }, 0},
      // 201 against the 300 the file holds, not the 100 this node read; the
      // damage comes off the file's figure.
      {"defenders stored", [](CityRecord& c) { c.BaseTroops[0] = 300; }, 0, "",
       [](const CityRecord& c) {
         EXPECT_EQ(99, c.BaseTroops[0]);
         EXPECT_EQ(0, c.BaseHolder[0]);
       },
       1},
      // 201 against 150: won, though this node read 250.
      {"defenders thinned",
       [](CityRecord& c) {
         c.BaseTroops[0] = 150;
         c.BaseHolder[0] = 5;
       },
       1, "",
       [](const CityRecord& c) {
         EXPECT_EQ(0, c.BaseTroops[0]);
         EXPECT_EQ(1, c.BaseHolder[0]);
         EXPECT_EQ(100, c.Owner);
       },
       1},
      {"city claimed",
       [](CityRecord& c) {
         c.Owner = 5;
         c.BaseHolder = {5, 5, 5, 5};
       },
       1, "",
       [](const CityRecord& c) {
         EXPECT_EQ(1, c.BaseHolder[0]);
         EXPECT_EQ(100, c.Owner) << "a base lost leaves the city to no one";
       },
       1},
  };
  const CityRecord start = GetCity(2);
  const PlayerRecord player = s().Player;
  for (const Case& c : cases) {
    PutCity(2, start);
    AdoptPlayer(game_, player, 1);
    RereadCurrentCity(game_);
    if (std::string(c.name) == "defenders thinned") {
      s().City.BaseTroops[0] = 250;  // as this node last read it
      s().CityBase.BaseTroops[0] = 250;
    }
    CityRecord other = start;
    c.meanwhile(other);
    PutCity(2, other);
    // The forces are asked while the file still gave him the post.
    s().EncounterMode = 2;
    s().TroopsSent = 101;
    s().CommandosSent = 20;
    t_.door.ClearScreen();
    t_.console.Type("1k");
    AssaultBase(game_);
    EXPECT_EQ(c.result, s().BattleResult) << c.name;
    if (!c.message.empty()) {
      EXPECT_EQ(c.message, t_.Row(17)) << c.name;
    }
    const CityRecord city = GetCity(2);
    c.check(city);
    EXPECT_EQ(city, s().City) << c.name << ": the file's record is kept";
    EXPECT_EQ(player.Food - c.food_spent, s().Player.Food) << c.name;
    if (c.result == 2) {
      EXPECT_EQ(player.Troops, s().Player.Troops) << c.name;
      EXPECT_EQ(player.Commandos, s().Player.Commandos) << c.name;
    }
    s().BattleResult = 2;
  }
}

// A claim on a record read before another node took a base is no claim.
TEST_F(AssaultTest, NoClaimOnBasesLostMeanwhile) {
  s().City.BaseHolder = {1, 1, 1, 1};
  s().CityBase.BaseHolder = {1, 1, 1, 1};
  CityRecord city = GetCity(2);
  city.BaseHolder = {1, 1, 7, 1};
  PutCity(2, city);
  ClaimCityIfComplete(game_);
  EXPECT_EQ(0, GetCity(2).Owner);
  EXPECT_EQ(7, s().City.BaseHolder[2]) << "the fresh record is kept";
}

}  // namespace
}  // namespace morv::game
