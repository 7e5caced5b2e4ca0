// Battles against a scripted door: the fight, the settlement of a hunt
// battle, the forces question and the platoon.
#include "game/battle.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/basic_number.h"
#include "game/dialogs.h"
#include "tests/support/test_game.h"

namespace morv::game {
namespace {

class BattleTest : public GameTest {
 protected:
  void SetUp() override {
    LogIn("ANN");
    t_.door.state.Call.AnsiEnabled = 1;
    t_.door.state.RaiseOnCarrierLoss = 1;  // a call that ends throws RunError
  }
  GameState& s() { return game_.state; }
};

TEST_F(BattleTest, StrengthAgainstEnemiesAndATieGoesToTheAttackers) {
  struct Case {
    int64_t troops, commandos, enemies;
    int result;
    const char* text;
  } cases[] = {
      {10, 2, 20, 1, "Your forces wipe the enemy out!"},
      {10, 2, 21, 0, "Your forces were no match for the victorious enemies!"},
      {1, 1, 0, 1, "Your forces wipe the enemy out!"},
  };
  for (const Case& c : cases) {
    s().TroopsSent = c.troops;
    s().CommandosSent = c.commandos;
    s().DefenderTroops = c.enemies;
    t_.console.Type("k");
    ClearMessageArea(game_);
    FightBattle(game_);
    EXPECT_EQ(c.troops + 5 * c.commandos, s().AttackStrength);
    EXPECT_EQ(c.result, s().BattleResult) << c.enemies;
    EXPECT_EQ(std::string(" ") + c.text, t_.Row(19));
    EXPECT_EQ(0x05, t_.Attr(19, 2));
    EXPECT_EQ("              Hit any <KEY> to continue...", t_.Row(20));
    EXPECT_EQ(0u, t_.console.pending_keys());
  }
}

TEST_F(BattleTest, LostHuntBattleKillsEveryForceSent) {
  s().TroopsSent = 30;
  s().CommandosSent = 4;
  s().BattleResult = 0;
  SettleHuntBattle(game_);
  EXPECT_EQ(0, s().TroopsSent);
  EXPECT_EQ(0, s().CommandosSent);
  EXPECT_EQ(" None of your troops return from the massacre!", t_.Row(17));
  EXPECT_EQ(0x0C, t_.Attr(17, 2));
}

// The settlement of a won battle with the divisor draw d and the promotion
// draw p chosen: losses, the commando bonus, promotions and their refusal.
TEST_F(BattleTest, WonHuntBattleSettlementTable) {
  struct Case {
    const char* name;
    int64_t troops, commandos, enemies;
    int d, p;  // the two draws
    int32_t home_troops, home_commandos;
    int64_t troops_lost, commandos_lost, promoted;
  } cases[] = {
      {"no enemies: no losses, a promotion", 20, 2, 0, 3, 19, 80, 80, 0, 0, 9},
      {"commando bonus", 20, 5, 45, 1, 10, 80, 80, 9, 2, 5},
      {"no bonus at one commando per ten", 20, 2, 30, 2, 1, 80, 80, 10, 1, 0},
      {"promotion refused: commandos at home", 20, 5, 45, 1, 10, 10, 20, 9, 2,
       0},
      {"tie with divisor 1: all die", 20, 2, 30, 1, 0, 80, 80, 20, 2, 0},
  };
  for (const Case& c : cases) {
    s().TroopsSent = c.troops;
    s().CommandosSent = c.commandos;
    s().DefenderTroops = c.enemies;
    s().AttackStrength = c.troops + 5 * c.commandos;
    s().BattleResult = 1;
    s().Player.Troops = c.home_troops;
    s().Player.Commandos = c.home_commandos;
    int64_t left = c.troops - c.troops_lost;
    ASSERT_TRUE(SeedFor(t_, [&](door::Door& d) {
      return d.RandomNumber(1, 5) == c.d &&
             d.RandomNumber(1, double(left)) == c.p;
    })) << c.name;
    SettleHuntBattle(game_);
    EXPECT_EQ(c.troops - c.troops_lost - c.promoted, s().TroopsSent) << c.name;
    EXPECT_EQ(c.commandos - c.commandos_lost, s().CommandosSent) << c.name;
    EXPECT_EQ(c.home_commandos + c.promoted, s().Player.Commandos) << c.name;
    EXPECT_EQ(NumberText(float(c.troops_lost)) + " troops died in the battle.",
              t_.Row(17).substr(1))
        << c.name;
    EXPECT_EQ(0x0F, t_.Attr(17, 3));
    EXPECT_EQ(
        NumberText(float(c.commandos_lost)) + " commandos died in the battle.",
        t_.Row(18).substr(1))
        << c.name;
    if (c.promoted != 0) {
      EXPECT_EQ(NumberText(float(c.promoted)) +
                    " of the surviving troops get promoted to commando.",
                t_.Row(19).substr(1))
          << c.name;
      EXPECT_EQ(0x05, t_.Attr(19, 3));
    } else {
      EXPECT_EQ("", t_.Row(19)) << c.name;
    }
  }
}

// At a tie with divisor 1 and no bonus, every troop and commando sent dies,
// for every size of force: the losses are worked in whole numbers.
TEST_F(BattleTest, TieWithDivisorOneKillsEveryForceForEverySize) {
  for (int64_t troops = 10; troops <= 400; ++troops) {
    for (int64_t commandos : {int64_t{1}, troops / 10}) {
      s().TroopsSent = troops;
      s().CommandosSent = commandos;
      s().AttackStrength = troops + 5 * commandos;
      s().DefenderTroops = s().AttackStrength;
      s().BattleResult = 1;
      ASSERT_TRUE(
          SeedFor(t_, [](door::Door& d) { return d.RandomNumber(1, 5) == 1; }));
      SettleHuntBattle(game_);
      ASSERT_EQ(0, s().TroopsSent) << troops << " " << commandos;
      ASSERT_EQ(0, s().CommandosSent) << troops << " " << commandos;
    }
  }
}

TEST_F(BattleTest, AskForcesTakesWholeNumbersAndRefusesWhatIsNotThere) {
  struct Case {
    const char* typed;
    int64_t troops, commandos;
  } cases[] = {
      {"20\r3\r", 20, 3},
      {"9\r0\r", 9, 0},             // 9 troops need no commando
      {"-1\r", 0, -7},              // refused: the commandos are not asked
      {"101\r", 0, -7},             // more than at home
      {"abc\rxyz\r", 0, 0},         // not a number reads as 0
      {"10.6\r1.4\r", 11, 1},       // fractions are rounded as read
      {"0.4\r2.5\r", 0, 2},         // halves to even
      {"50\r101\r", 50, 0},         // commandos refused
      {"99999999999999\r", 0, -7},  // huge
      {"10\r0\rk5\r1\r", 5, 1},     // too few commandos: both asked again
  };
  for (const Case& c : cases) {
    s().CommandosSent = -7;
    s().EncounterMode = 0;
    t_.console.Type(c.typed);
    ASSERT_NO_THROW(AskForces(game_)) << c.typed;
    EXPECT_EQ(c.troops, s().TroopsSent) << c.typed;
    EXPECT_EQ(c.commandos, s().CommandosSent) << c.typed;
    EXPECT_EQ(0u, t_.console.pending_keys()) << c.typed;
  }
}

TEST_F(BattleTest, AskForcesScreen) {
  t_.console.Type("20\r3\r");
  AskForces(game_);
  EXPECT_EQ("How many troops will you send ( 100):20", t_.Row(17).substr(1));
  EXPECT_EQ(0x0C, t_.Attr(17, 2));
  EXPECT_EQ("  20 troops sent.", t_.Row(18));
  EXPECT_EQ(0x0C, t_.Attr(18, 3));
  EXPECT_EQ(" How many commandos will you send ( 100):3", t_.Row(19));
  EXPECT_EQ("  3 commandos sent.", t_.Row(20));

  // Too few commandos: the message, then a key wait (here the call ends).
  t_.console.Type("10\r0\r");
  EXPECT_THROW(AskForces(game_), door::RunError);
  EXPECT_EQ(" Send more Commandos!", t_.Row(17));
  EXPECT_EQ(0x06, t_.Attr(17, 2));
}

TEST_F(BattleTest, PlatoonServesHuntsAndSearchesButNotAssaults) {
  t_.console.Type("y30.5\r3\rk");
  SetPlatoon(game_);
  EXPECT_EQ(1, s().PlatoonSet);
  EXPECT_EQ(30, s().PlatoonTroops) << "halves to even";
  EXPECT_EQ(3, s().PlatoonCommandos);
  EXPECT_EQ(" Enter the new default troop strength: 30.5", t_.Row(17));
  EXPECT_EQ(0x0B, t_.Attr(17, 2));
  EXPECT_EQ(" Enter the new Commando default strength: 3", t_.Row(18));

  t_.console.Type("n");
  SetPlatoon(game_);
  EXPECT_EQ(" You currently have a Platoon strength designated.", t_.Row(17));
  EXPECT_EQ(0x0D, t_.Attr(17, 2));
  EXPECT_EQ(" Do you wish to modify your setting? [Y/n] No", t_.Row(18));
  EXPECT_EQ(30, s().PlatoonTroops);

  for (int mode : {0, 1, 3}) {
    s().EncounterMode = mode;
    s().TroopsSent = 0;
    AskForces(game_);
    EXPECT_EQ(30, s().TroopsSent) << mode;
    EXPECT_EQ(3, s().CommandosSent) << mode;
  }
  s().EncounterMode = 2;
  t_.console.Type("7\r1\r");
  AskForces(game_);
  EXPECT_EQ(7, s().TroopsSent);
  EXPECT_EQ(1, s().CommandosSent);
}

TEST_F(BattleTest, NoPlatoonAtFirst) {
  t_.console.Type("n");
  SetPlatoon(game_);
  EXPECT_EQ(" You currently do NOT have a Platoon strength designated.",
            t_.Row(17));
  EXPECT_EQ(0, s().PlatoonSet);
}

}  // namespace
}  // namespace morv::game
