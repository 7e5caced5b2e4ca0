// The game on a scripted door in a fresh game directory, for the game's
// tests: 50 free slots with 50 food, 25 fuel, 100 troops, 100 commandos and
// 2 spies (slot n in city n % 34 + 1), 34 cities held by the Invaders with
// the post at (3, 7) and bases of 100, 200, 300 and 400 troops, the cities
// of the game, morv.cfg and one news line. Keys are typed on the fake
// console (t_.console.Type / TypeAfterWait); the door's random numbers are
// seeded.
#ifndef MORV_TESTS_SUPPORT_TEST_GAME_H_
#define MORV_TESTS_SUPPORT_TEST_GAME_H_

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/city_record.h"
#include "common/player_record.h"
#include "game/game.h"
#include "tests/support/scoped_dir.h"
#include "tests/support/test_door.h"

namespace morv::game {

// Seeds the door so that the draws `wanted` makes come out as it wants
// (it returns true), trying the seeds in turn; the door is left seeded for
// those draws. Nothing between the draws may move the clock.
bool SeedFor(door::TestDoor& t, const std::function<bool(door::Door&)>& wanted);

class GameTest : public ::testing::Test {
 protected:
  GameTest();

  // Whole records in the game directory's files, by number; each opens
  // the file afresh.
  void PutPlayer(int n, const PlayerRecord& p);
  PlayerRecord GetPlayer(int n);
  void PutCity(int c, const CityRecord& city);
  CityRecord GetCity(int c);
  // Gives slot `n` a player's name.
  void Name(int n, const std::string& name);
  // Whole files by name in the game directory.
  std::string ReadText(const std::string& name);
  void WriteText(const std::string& name, const std::string& text);
  // The path of a file in the game directory.
  std::string PathOf(const std::string& name) const { return dir_.Path(name); }

  // Logs `user` in as the door's caller, as a visit does after the title:
  // the city list, the slot, the current city.
  void LogIn(const std::string& user);
  // Runs command passes until the visit ends.
  void Passes();

  test::ScopedDir dir_{"morv_game"};
  door::TestDoor t_;
  Game game_{t_.door, dir_.path().string()};
};

}  // namespace morv::game

#endif  // MORV_TESTS_SUPPORT_TEST_GAME_H_
