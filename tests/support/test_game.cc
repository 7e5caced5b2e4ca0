// The game test fixture.
#include "tests/support/test_game.h"

#include "common/game_files.h"
#include "common/text.h"
#include "game/login.h"
#include "game/records.h"
#include "game/run_game.h"
#include "platform/dos_file.h"

namespace morv::game {

bool SeedFor(door::TestDoor& t,
             const std::function<bool(door::Door&)>& wanted) {
  for (uint64_t seed = 1; seed < 400000; ++seed) {
    t.SeedRandom(seed);
    if (wanted(t.door)) {
      t.SeedRandom(seed);
      return true;
    }
  }
  return false;
}

GameTest::GameTest() {
  test::ScopedDir::CopyDataFile(kCitiesFile);
  WriteText(kConfigFile,
            "PCBOARD.SYS\r\nTest "
            "BBS\r\nSAM\r\nSYSOP\r\n50\r\n10\r\nbulletin.txt\r\n");
  WriteText(kNewsFile,
            "The Morvane is all set to play on its FIRST day active!\r\n");
  for (int n = 1; n <= kPlayerCount; ++n) {
    PlayerRecord p;
    p.Name = PadRight("x", kPlayerNameWidth);
    p.Food = 50;
    p.Fuel = 25;
    p.Troops = 100;
    p.Commandos = 100;
    p.Spies = 2;
    p.CityNumber = (n % kCityCount) + 1;
    PutPlayer(n, p);
  }
  for (int c = 1; c <= kCityCount; ++c) {
    CityRecord city;
    city.CommPostX = 3;
    city.CommPostY = 7;
    city.BaseTroops = {100, 200, 300, 400};
    PutCity(c, city);
  }
  t_.SeedRandom(12345);
}

void GameTest::PutPlayer(int n, const PlayerRecord& p) {
  PlayerBytes bytes = EncodePlayer(p);
  ASSERT_TRUE(platform::WriteRecord(kPlayerFile, n, bytes).ok());
}

PlayerRecord GameTest::GetPlayer(int n) {
  PlayerBytes bytes{};
  EXPECT_TRUE(platform::ReadRecord(kPlayerFile, n, bytes).ok());
  return DecodePlayer(bytes);
}

void GameTest::PutCity(int c, const CityRecord& city) {
  CityBytes bytes = EncodeCity(city);
  ASSERT_TRUE(platform::WriteRecord(kCityInfoFile, c, bytes).ok());
}

CityRecord GameTest::GetCity(int c) {
  CityBytes bytes{};
  EXPECT_TRUE(platform::ReadRecord(kCityInfoFile, c, bytes).ok());
  return DecodeCity(bytes);
}

void GameTest::Name(int n, const std::string& name) {
  PlayerRecord p = GetPlayer(n);
  p.Name = PadRight(name, kPlayerNameWidth);
  PutPlayer(n, p);
}

std::string GameTest::ReadText(const std::string& name) {
  return platform::ReadWholeFile(name).value_or("");
}

void GameTest::WriteText(const std::string& name, const std::string& text) {
  test::ScopedDir::Write(name, text);
}

void GameTest::LogIn(const std::string& user) {
  t_.door.state.Call.Caller.UserName = user;
  LoadCityList(game_);
  LoginPlayer(game_);
  LoadCurrentCity(game_);
}

void GameTest::Passes() {
  try {
    CommandLoop(game_);
  } catch (const door::ProgramEnd&) {
  }
}

}  // namespace morv::game
