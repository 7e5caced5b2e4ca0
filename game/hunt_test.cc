// Hunting against a scripted door with chosen draws: each event's text and
// effect, the road's tenth, the troop report, the fuel cap, the refusals,
// and the ranges of events and crowds over many patrols.
#include "game/hunt.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "game/battle.h"
#include "game/dialogs.h"
#include "game/records.h"
#include "game/run_game.h"
#include "tests/support/test_game.h"

namespace morv::game {
namespace {

using Draws = std::function<bool(door::Door&)>;

// The first draw is event `e`; `more` checks the draws after it.
Draws Event(
    int e, const Draws& more = [](door::Door&) { return true; }) {
  return [=](door::Door& d) { return d.RandomNumber(1, 26) == e && more(d); };
}

const std::regex kPlace(
    "Your forces find a (Teenie-Bopper Records, Inc\\.|Fancy & Fat Clothing "
    "Boutique|"
    "Che' Choke-N-Puke \\[Fine Dining\\]|Harley Davidson Motorcycle Dealership|"
    "U-Stab-Em, We-Slab-Em Mortuary|Dewey, Cheatum, & Howe Law Offices)\\.");

class HuntTest : public GameTest {
 protected:
  void SetUp() override {
    LogIn("ANN");
    t_.door.state.RaiseOnCarrierLoss = 1;
  }
  GameState& s() { return game_.state; }

  // A patrol of `troops` and `commandos` in `mode` with the draws chosen,
  // in line mode so that every line stays on the screen from row 1.
  void Patrol(const Draws& draws, int64_t troops = 10, int64_t commandos = 10,
              int mode = 1, const std::string& keys = "kkk") {
    t_.door.ClearScreen();
    s().EncounterMode = mode;
    s().TroopsSent = troops;
    s().CommandosSent = commandos;
    ASSERT_TRUE(SeedFor(t_, draws));
    t_.console.Type(keys);
    Hunt(game_);
    while (t_.console.pending_keys() > 0) t_.door.PollKey();
  }

  // The number in row `row` matched by `pattern`, -1 when it does not match.
  int64_t NumberIn(int row, const std::string& pattern) {
    std::smatch m;
    std::string text = t_.Row(row);
    if (!std::regex_match(text, m, std::regex(pattern))) return -1;
    return std::stoll(m[1]);
  }
};

TEST_F(HuntTest, EventsWithoutABattle) {
  struct Case {
    int e;
    bool place;
    std::string message;  // line after the place, one number in ( )
    std::function<bool(int64_t n, const PlayerRecord&)> effect;
  } cases[] = {
      {2, true, " (\\d+) civilians join your forces\\.",
       [](int64_t n, const PlayerRecord& p) {
         return n >= 10 && n < 60 && p.Troops == 100 + n;
       }},
      {4, true, "You recruit (\\d+) Commandos!",
       [](int64_t n, const PlayerRecord& p) {
         return n >= 10 && n < 20 && p.Commandos == 100 + n;
       }},
      {5, true, "You discover some Weapons hidden inside!()",
       [](int64_t, const PlayerRecord& p) {
         return p.Troops >= 105 && p.Troops <= 125 && p.Troops % 5 == 0;
       }},
      {6, true, "Alien Wonder Drugs are found in a dumpster out back!()",
       [](int64_t, const PlayerRecord& p) {
         return p.Troops == 101 || p.Troops == 102;
       }},
      {7, true,
       "Some of the troops like this place so much they don't come back!()",
       [](int64_t, const PlayerRecord& p) {
         return p.Troops == 95 || p.Troops == 93 || p.Troops == 92;
       }},
      {13, true, "You run into (\\d+) Civilians!",
       [](int64_t n, const PlayerRecord& p) {
         return n >= 10 && n < 60 && p.Troops == 100 + n;
       }},
      {9, false, "Your forces find  ?(\\d+) points of fuel!",
       [](int64_t n, const PlayerRecord& p) {
         return n >= 5 && n <= 45 && n % 5 == 0 && p.Fuel == 25 + n;
       }},
      {15, false,
       "As soon as the patrol leaves the Invaders attack your commando's "
       "barracks!()",
       [](int64_t, const PlayerRecord& p) {
         return p.Commandos == 90 - 4 + 10 && p.Troops == 100;
       }},
  };
  for (const Case& c : cases) {
    PlayerRecord start = s().Player;
    Patrol(Event(c.e));
    int row = c.place ? 2 : 1;
    if (c.place) {
      EXPECT_TRUE(std::regex_match(t_.Row(1), kPlace))
          << c.e << ": " << t_.Row(1);
      EXPECT_EQ(0x04, t_.Attr(1, 1));
    }
    std::string text = t_.Row(row);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, std::regex(c.message)))
        << c.e << ": " << text;
    int64_t n = m[1].length() ? std::stoll(m[1]) : 0;
    EXPECT_TRUE(c.effect(n, s().Player))
        << c.e << ": " << text << " troops " << s().Player.Troops
        << " commandos " << s().Player.Commandos;
    EXPECT_EQ(start.Food - 1, s().Player.Food) << c.e;
    EXPECT_EQ(2, s().BattleResult) << c.e;
    EXPECT_EQ(0, s().ForcesOut);
    s().Player = start;
  }
  // The raid's second line.
  Patrol(Event(15));
  EXPECT_EQ(" 4 commandos die in the assault.", t_.Row(2));
  EXPECT_EQ(0x02, t_.Attr(2, 2));
  EXPECT_EQ(0x0F, t_.Attr(1, 1));
}

TEST_F(HuntTest, BattleEventsAndTheCrowdBeforeThePlace) {
  struct Case {
    int e;
    int factor;
    std::string message;
  } cases[] = {
      {1, 4, "It's guarded by (\\d+) Invasion Forces!"},
      {3, 2, " (\\d+) Renegade Forces jump out and attack!"},
      {10, 4, "You run into (\\d+) Invasion Forces!"},
      {14, 2, "You run into (\\d+) Renegade Forces!"},
      {17, 4, "You run into (\\d+) Invasion Forces!"},
      {23, 4, "You run into (\\d+) Invasion Forces!"},
      {24, 2, "You run into (\\d+) Renegade Forces!"},
      {25, 2, "You run into (\\d+) Renegade Forces!"},
  };
  for (const Case& c : cases) {
    PlayerRecord start = s().Player;
    // The crowd is drawn first (its largest), then the place (the last).
    int64_t biggest = 20 * c.factor - 1;
    Patrol(Event(c.e, [&](door::Door& d) {
      return d.RandomNumber(10, 20.0 * c.factor) == biggest &&
             d.RandomNumber(1, 7) == 6;
    }));
    EXPECT_EQ("Your forces find a Dewey, Cheatum, & Howe Law Offices.",
              t_.Row(1))
        << c.e;
    EXPECT_EQ(biggest, NumberIn(2, c.message)) << c.e << ": " << t_.Row(2);
    EXPECT_EQ(biggest, s().DefenderTroops);
    int won = biggest <= 60 ? 1 : 0;  // strength 10 + 5 x 10
    EXPECT_EQ(won, s().BattleResult) << c.e;
    EXPECT_EQ(won ? "Your forces wipe the enemy out!"
                  : "Your forces were no match for the victorious enemies!",
              t_.Row(3));
    if (!won) {
      EXPECT_EQ("None of your troops return from the massacre!", t_.Row(5));
      EXPECT_EQ(90, s().Player.Troops);
      EXPECT_EQ(90, s().Player.Commandos);
    }
    EXPECT_EQ(start.Food - 1, s().Player.Food)
        << "a patrol costs one food, also a massacre";
    s().Player = start;
  }
}

TEST_F(HuntTest, FullScreenPositionsOfAPatrol) {
  t_.door.state.Call.AnsiEnabled = 1;
  s().EncounterMode = 1;
  s().TroopsSent = 10;
  s().CommandosSent = 10;
  ASSERT_TRUE(SeedFor(t_, Event(1, [](door::Door& d) {
                        return d.RandomNumber(10, 80) == 79 &&
                               d.RandomNumber(1, 7) == 1;
                      })));
  // No key at the battle's wait: the call ends there.
  EXPECT_THROW(Hunt(game_), door::RunError);
  EXPECT_EQ(" Your forces find a Teenie-Bopper Records, Inc..", t_.Row(17));
  EXPECT_EQ(0x04, t_.Attr(17, 2));
  EXPECT_EQ(" It's guarded by 79 Invasion Forces!", t_.Row(18));
  EXPECT_EQ(0x0A, t_.Attr(18, 2));
  EXPECT_EQ(" Your forces were no match for the victorious enemies!",
            t_.Row(19));
  EXPECT_EQ(0x05, t_.Attr(19, 2));
  EXPECT_EQ("              Hit any <KEY> to continue...", t_.Row(20));
  EXPECT_EQ(0x0D, t_.Attr(20, 15));
}

TEST_F(HuntTest, FoodEvent) {
  Patrol(Event(12));
  EXPECT_EQ("Your forces find a CONVENIENT MART.", t_.Row(1));
  EXPECT_EQ(0x0D, t_.Attr(1, 1));
  EXPECT_EQ("They bring back  1 points of FOOD!", t_.Row(2));
  EXPECT_EQ(0x0C, t_.Attr(2, 1));
  EXPECT_EQ(50, s().Player.Food) << "one found, one spent";

  // With 100 out the find goes up to 9; over 5 is a supermarket.
  Patrol(Event(12, [](door::Door& d) { return d.RandomNumber(1, 100) >= 90; }),
         50, 50);
  EXPECT_EQ("Your forces find a SUPERMARKET.", t_.Row(1));
  EXPECT_EQ("They bring back  9 points of FOOD!", t_.Row(2));
  EXPECT_EQ(50 + 9 - 1, s().Player.Food);
}

TEST_F(HuntTest, RoadCrowdsAreATenthAndTheReportNeverComes) {
  // The largest crowd of 100 out, a tenth of it.
  Patrol(Event(1, [](door::Door& d) { return d.RandomNumber(50, 400) == 399; }),
         50, 50, 3);
  EXPECT_EQ(39, NumberIn(2, "It's guarded by (\\d+) Invasion Forces!"));
  // A crowd below ten is none, and the battle is won.
  Patrol(Event(17), 1, 1, 3);
  EXPECT_EQ("You run into 0 Invasion Forces!", t_.Row(2));
  EXPECT_EQ(1, s().BattleResult);
  // Event 16 on the road and in a city of one's own is event 1.
  Patrol(Event(16), 10, 10, 3);
  EXPECT_NE(-1, NumberIn(2, "It's guarded by (\\d+) Invasion Forces!"))
      << t_.Row(2);
  s().City.Owner = s().PlayerNumber;
  Patrol(Event(16), 10, 10, 1);
  EXPECT_NE(-1, NumberIn(2, "It's guarded by (\\d+) Invasion Forces!"))
      << t_.Row(2);
}

TEST_F(HuntTest, EventFourRecruitsNoneWhenCommandosOutnumberTroopsAtHome) {
  s().Player.Troops = 20;
  s().Player.Commandos = 100;
  Patrol(Event(4));
  EXPECT_EQ("You recruit 0 Commandos!", t_.Row(2));
  EXPECT_EQ(100, s().Player.Commandos);
}

TEST_F(HuntTest, TroopReport) {
  auto report = Event(16, [](door::Door& d) {
    return d.RandomNumber(1, 4) == 2 && d.RandomNumber(1, 5) == 3;
  });
  // The report tells the garrison as the file holds it, not as this node
  // last read it.
  CityRecord city = GetCity(2);
  city.BaseTroops[2] = 300;
  s().City.BaseTroops[2] = 900;
  PutCity(2, city);
  Patrol(report, 10, 10, 1, "2k");
  EXPECT_EQ("The patrol returns with an Alien Troop Report.", t_.Row(1));
  EXPECT_EQ(0x0E, t_.Attr(1, 1));
  EXPECT_EQ(
      "You know if you choose the correct button to press, you'll have access",
      t_.Row(2));
  EXPECT_EQ(
      "the military information it contains.  Otherwise it will self-destruct.",
      t_.Row(3));
  EXPECT_EQ(0x0C, t_.Attr(4, 1));
  EXPECT_EQ(
      "The document states there's at least 300 Invaders in one of the bases!",
      t_.Row(5));
  EXPECT_EQ(0x0E, t_.Attr(5, 1));
  EXPECT_EQ(49, s().Player.Food);

  for (std::string wrong : {"3k", "xk", "\rk"}) {
    Patrol(report, 10, 10, 1, wrong);
    EXPECT_EQ(
        "The brieface begins to smoke and just as you dive for cover it "
        "explodes!",
        t_.Row(5))
        << wrong;
    EXPECT_EQ(0x0B, t_.Attr(5, 1));
  }
}

TEST_F(HuntTest, FuelFindsAndTheCap) {
  Patrol(Event(8), 1, 1);
  EXPECT_EQ("Your forces find  5 points of fuel!", t_.Row(1));
  EXPECT_EQ(0x0B, t_.Attr(1, 1));
  EXPECT_EQ(30, s().Player.Fuel);

  // Every troop out: none at home to carry the fuel.
  t_.door.state.Call.AnsiEnabled = 1;
  s().EncounterMode = 1;
  s().TroopsSent = 100;
  s().CommandosSent = 10;
  ASSERT_TRUE(SeedFor(t_, Event(11)));
  t_.console.Type("k");
  Hunt(game_);
  EXPECT_EQ(0, s().Player.Fuel);
  EXPECT_EQ(" A message from your troops:", t_.Row(18));
  EXPECT_EQ(0x0C, t_.Attr(18, 2));
  EXPECT_EQ(
      " Sorry, we had to abandom some of that fuel, send us out to find more "
      "troops!",
      t_.Row(19));
  EXPECT_EQ(0x09, t_.Attr(19, 2));

  // On the road the troops out count.
  s().Player.Fuel = 1000;
  Patrol(Event(8), 100, 100, 3);
  EXPECT_EQ(500, s().Player.Fuel);
}

TEST_F(HuntTest, RefusedPatrolsSpendNothing) {
  t_.door.state.Call.AnsiEnabled = 1;
  PlayerRecord start = s().Player;
  for (auto [troops, commandos] : {std::pair{0, 5}, std::pair{5, 0}}) {
    s().EncounterMode = 1;
    s().TroopsSent = troops;
    s().CommandosSent = commandos;
    Hunt(game_);
    EXPECT_EQ("", t_.Row(17));
  }
  s().TroopsSent = 101;
  s().CommandosSent = 1;
  t_.console.Type("k");
  Hunt(game_);
  EXPECT_EQ(" You have a Platoon larger than your available forces!",
            t_.Row(17));
  EXPECT_EQ(0x0F, t_.Attr(17, 2));
  EXPECT_EQ(" Fix it with the 'P' command or enter fewer forces...",
            t_.Row(18));
  EXPECT_EQ(start.Food, s().Player.Food);
  EXPECT_EQ(start.Troops, s().Player.Troops);

  // H asks for the forces; a refused answer ends it silently.
  t_.door.ClearScreen();
  t_.console.Type("500\r");
  Dispatch(game_, "H");
  EXPECT_EQ(start.Food, s().Player.Food);
}

// A call that ends while the patrol is out (here at the troop report's
// question) brings the forces home before the player is saved.
TEST_F(HuntTest, CallEndingDuringAPatrolBringsTheForcesHome) {
  t_.door.state.Call.AnsiEnabled = 1;
  s().EncounterMode = 1;
  s().TroopsSent = 30;
  s().CommandosSent = 20;
  ASSERT_TRUE(SeedFor(t_, Event(16)));
  try {
    Hunt(game_);
    FAIL() << "the call should have ended at the question";
  } catch (const door::RunError& error) {
    EXPECT_EQ(
        " the military information it contains.  Otherwise it will "
        "self-destruct.",
        t_.Row(19));
    EXPECT_EQ(70, s().Player.Troops) << "out when the call ends";
    EXPECT_THROW(OnRunError(game_, error), door::ProgramEnd);
  }
  PlayerRecord saved = GetPlayer(1);
  EXPECT_EQ(100, saved.Troops);
  EXPECT_EQ(100, saved.Commandos);
  EXPECT_EQ(50, saved.Food);
}

// A battle's outcome stands at every key wait after it: the call ends at
// the battle's key or at the patrol's last one, and the saved record holds
// what the whole patrol leaves (the forces home less the losses, one food
// spent), never the forces sent back home untouched.
TEST_F(HuntTest, CallEndingAtAnyWaitAfterABattleKeepsTheSettlement) {
  struct Case {
    const char* name;
    int mode;
    int32_t troops, commandos, food;  // at home before the patrol
    int64_t sent_troops, sent_commandos;
    int64_t crowd_low, crowd_high, crowd;  // the crowd's draw
    int won;
    int32_t want_troops, want_commandos;  // -1: not fixed by the case
  } cases[] = {
      // 90 and 9 of 570 and 99 sent and lost: 480 / 90 / 43.
      {"hunt lost", 0, 570, 99, 44, 90, 9, 49, 396, 300, 0, 480, 90},
      {"hunt won", 0, 100, 100, 50, 10, 10, 10, 80, 40, 1, -1, -1},
      {"search lost", 1, 100, 100, 50, 10, 10, 10, 80, 79, 0, 90, 90},
      {"search won", 1, 100, 100, 50, 10, 10, 10, 80, 60, 1, -1, -1},
      // The whole army on the road: a tenth of the crowd, always beaten.
      {"road won", 3, 100, 100, 50, 100, 100, 100, 800, 799, 1, -1, -1},
  };
  for (const Case& c : cases) {
    PlayerRecord start = s().Player;
    start.Troops = c.troops;
    start.Commandos = c.commandos;
    start.Food = c.food;
    const Draws draws = Event(17, [&](door::Door& d) {
      return d.RandomNumber(static_cast<double>(c.crowd_low),
                            static_cast<double>(c.crowd_high)) == c.crowd;
    });
    // The whole patrol, every key typed, gives the settled figures.
    auto begin = [&] {
      PutPlayer(1, start);
      AdoptPlayer(game_, start, 1);
      s().ForcesOut = 0;
      s().EncounterMode = c.mode;
      s().TroopsSent = c.sent_troops;
      s().CommandosSent = c.sent_commandos;
      // The draws mix in the time: every run starts at the same moment.
      t_.clock.Set(2026, 3, 14, 12, 0, 0);
      ASSERT_TRUE(SeedFor(t_, draws)) << c.name;
      // The H command asks for the forces first.
      if (c.mode == 0)
        t_.console.Type(std::to_string(c.sent_troops) + "\r" +
                        std::to_string(c.sent_commandos) + "\r");
    };
    begin();
    t_.console.TypeAfterWait("kk");
    Hunt(game_);
    ASSERT_EQ(c.won, s().BattleResult) << c.name;
    const PlayerRecord settled = s().Player;
    EXPECT_EQ(c.food - 1, settled.Food) << c.name;
    if (c.want_troops >= 0) {
      EXPECT_EQ(c.want_troops, settled.Troops) << c.name;
      EXPECT_EQ(c.want_commandos, settled.Commandos) << c.name;
    } else {
      EXPECT_LT(settled.Troops + settled.Commandos, c.troops + c.commandos)
          << c.name << ": a won battle loses some of its forces";
    }
    for (int keys = 0; keys < 2; ++keys) {
      begin();
      t_.console.TypeAfterWait(std::string(keys, 'k'));
      try {
        Hunt(game_);
        ADD_FAILURE() << c.name << ": the call did not end at wait " << keys;
      } catch (const door::RunError& error) {
        EXPECT_THROW(OnRunError(game_, error), door::ProgramEnd);
      }
      const PlayerRecord saved = GetPlayer(1);
      EXPECT_EQ(settled.Troops, saved.Troops) << c.name << " at wait " << keys;
      EXPECT_EQ(settled.Commandos, saved.Commandos)
          << c.name << " at wait " << keys;
      EXPECT_EQ(settled.Food, saved.Food) << c.name << " at wait " << keys;
    }
  }
}

// Many patrols of 10 and 10: battles come 13 times in 25, every crowd lies
// from 10 to 79, factor-4 crowds reach the top, and each patrol costs one
// food (the food event gives 1 back at this size).
TEST_F(HuntTest, EventAndCrowdRangesOverManyPatrols) {
  t_.SeedRandom(99);
  const int kPatrols = 4000;
  int battles = 0, big = 0, small = 0;
  int64_t lowest = 1000, highest = 0;
  PlayerRecord start = s().Player;
  for (int i = 0; i < kPatrols; ++i) {
    s().Player = start;
    s().EncounterMode = 1;
    s().TroopsSent = 10;
    s().CommandosSent = 10;
    s().DefenderTroops = -1;
    t_.console.Type("kk");
    Hunt(game_);
    while (t_.console.pending_keys() > 0) t_.door.PollKey();
    int32_t spent = start.Food - s().Player.Food;
    ASSERT_TRUE(spent == 1 || spent == 0) << spent;
    if (s().BattleResult == 2) {
      ASSERT_EQ(-1, s().DefenderTroops);
      continue;
    }
    ++battles;
    lowest = std::min(lowest, s().DefenderTroops);
    highest = std::max(highest, s().DefenderTroops);
    if (s().DefenderTroops >= 40) ++big;
    if (s().DefenderTroops < 40) ++small;
  }
  EXPECT_NEAR(13.0 / 25, double(battles) / kPatrols, 0.03);
  EXPECT_EQ(10, lowest);
  EXPECT_EQ(79, highest);
  // Factor 4 (9 events) reaches 40 to 79 with 4 chances in 7; factor 2 never.
  EXPECT_NEAR(9.0 / 25 * 4 / 7, double(big) / kPatrols, 0.025);
  EXPECT_GT(small, 0);
}

}  // namespace
}  // namespace morv::game
