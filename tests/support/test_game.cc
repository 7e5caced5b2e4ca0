// The game test fixture.
#include "tests/support/test_game.h"

#include "common/game_files.h"
#include "common/text.h"
#include "game/login.h"
#include "game/records.h"
#include "game/run_game.h"
#include "platform/dos_file.h"
#include "records/game_files.h"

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
  dir_.CopyDataFile(kCitiesFile);
  // The record files are made whole first: records are then put one by one.
  dir_.Write(kPlayerFile, std::string(kPlayerCount * kPlayerRecordSize, '\0'));
  dir_.Write(kCityInfoFile, std::string(kCityCount * kCityRecordSize, '\0'));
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
  std::string err;
  records::PlayerFile file{records::GameDir(dir_.path().string())};
  ASSERT_TRUE(file.Write(n, p, &err)) << err;
}

PlayerRecord GameTest::GetPlayer(int n) {
  PlayerRecord p;
  std::string err;
  records::PlayerFile file{records::GameDir(dir_.path().string())};
  EXPECT_TRUE(file.Read(n, &p, &err)) << err;
  return p;
}

void GameTest::PutCity(int c, const CityRecord& city) {
  std::string err;
  records::CityFile file{records::GameDir(dir_.path().string())};
  ASSERT_TRUE(file.Write(c, city, &err)) << err;
}

CityRecord GameTest::GetCity(int c) {
  CityRecord city;
  std::string err;
  records::CityFile file{records::GameDir(dir_.path().string())};
  EXPECT_TRUE(file.Read(c, &city, &err)) << err;
  return city;
}

void GameTest::Name(int n, const std::string& name) {
  PlayerRecord p = GetPlayer(n);
  p.Name = PadRight(name, kPlayerNameWidth);
  PutPlayer(n, p);
}

std::string GameTest::ReadText(const std::string& name) {
  return platform::ReadWholeFile(dir_.Path(name)).value_or("");
}

void GameTest::WriteText(const std::string& name, const std::string& text) {
  dir_.Write(name, text);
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
