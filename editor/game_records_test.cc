// The editor's files: the checks before editing and the one-field update
// that keeps another program's changes to the other fields.
#include "editor/game_records.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text.h"
#include "editor/record_edits.h"
#include "platform/dos_file.h"
#include "tests/support/scoped_dir.h"

namespace morv::editor {
namespace {

using test::ScopedDir;

std::string Bytes(const auto& array) {
  return std::string(reinterpret_cast<const char*>(array.data()), array.size());
}

// 50 players named P1 to P50 in city n % 34 + 1, and 34 cities with
// distinct figures, in the current directory.
void WriteGame() {
  ScopedDir::CopyDataFile("cities.dat");
  std::string players, cities;
  for (int n = 1; n <= kPlayerCount; ++n) {
    PlayerRecord p;
    p.Name = PadRight("P" + std::to_string(n), kPlayerNameWidth);
    p.Food = 10 * n;
    p.Fuel = 25;
    p.Troops = 100 + n;
    p.Commandos = 200 + n;
    p.Spies = 2;
    p.CityNumber = n % kCityCount + 1;
    p.SearchMap = FreshSearchMap();
    players += Bytes(EncodePlayer(p));
  }
  for (int c = 1; c <= kCityCount; ++c) {
    CityRecord city;
    city.CommPostX = 3;
    city.CommPostY = 4;
    city.Owner = c % 3;
    city.BaseTroops = {100, 200, 300, 400};
    city.CacheFood = c;
    cities += Bytes(EncodeCity(city));
  }
  ScopedDir::Write("player.dat", players);
  ScopedDir::Write("cityinfo.dat", cities);
}

TEST(CheckGameFilesTest, NamesTheFileThatIsMissingOrOfTheWrongLength) {
  ScopedDir dir("morvedit-test");
  WriteGame();
  CityList list;
  EXPECT_EQ("", CheckGameFiles(list));
  EXPECT_EQ("Houston", list.CityName(34));

  const std::string players = ScopedDir::Read("player.dat");
  const std::string cities = ScopedDir::Read("cityinfo.dat");
  struct Case {
    const char* name;
    std::string player_dat, cityinfo_dat;
    const char* want;
  };
  const Case cases[] = {
      {"short player file", players.substr(0, 49 * 571 + 100), cities,
       "player.dat: the file holds 28079 bytes, not the 28550"},
      {"empty player file", "", cities, "player.dat: the file holds 0 bytes"},
      {"long city file", players, cities + "x",
       "cityinfo.dat: the file holds 1905 bytes, not the 1904"},
      {"short city file", players, cities.substr(0, 56), "cityinfo.dat"},
  };
  for (const Case& c : cases) {
    ScopedDir::Write("player.dat", c.player_dat);
    ScopedDir::Write("cityinfo.dat", c.cityinfo_dat);
    const std::string problem = CheckGameFiles(list);
    EXPECT_EQ(0u, problem.find(c.want)) << c.name << ": " << problem;
    // Never padded or mended.
    EXPECT_EQ(c.player_dat, ScopedDir::Read("player.dat")) << c.name;
    EXPECT_EQ(c.cityinfo_dat, ScopedDir::Read("cityinfo.dat")) << c.name;
  }

  ScopedDir::Write("player.dat", players);
  ScopedDir::Write("cityinfo.dat", cities);
  for (const char* name : {"cityinfo.dat", "player.dat", "cities.dat"}) {
    ASSERT_TRUE(platform::RemoveFile(name));
    const std::string problem = CheckGameFiles(list);
    EXPECT_EQ(0u, problem.find(std::string(name) + ": the file is missing"))
        << problem;
    EXPECT_FALSE(platform::FileExists(name)) << name << " was created";
  }
}

TEST(CheckGameFilesTest, ReportsABrokenCityList) {
  ScopedDir dir("morvedit-test");
  WriteGame();
  ScopedDir::Write("cities.dat", "Seattle\r\n1\r\nPortland\r\n");
  CityList list;
  const std::string problem = CheckGameFiles(list);
  EXPECT_EQ(0u, problem.find("cities.dat: ")) << problem;
}

class UpdateTest : public testing::Test {
 protected:
  void SetUp() override { WriteGame(); }
  ScopedDir dir_{"morvedit-test"};
};

TEST_F(UpdateTest, AnotherWritersChangeToAnotherFieldSurvives) {
  PlayerRecord shown;
  std::string problem;
  ASSERT_TRUE(ReadPlayer(7, shown, problem)) << problem;
  EXPECT_EQ(107, shown.Troops);

  // While the sysop types, the player's node saves its own figures.
  PlayerRecord playing = shown;
  playing.Food = 3;
  playing.Fuel = 11;
  playing.SearchMap[7] = 'C';
  ASSERT_TRUE(
      platform::WriteRecord("player.dat", 7, EncodePlayer(playing)).ok());
  const std::string before = ScopedDir::Read("player.dat");

  const EditResult result =
      UpdatePlayer(7, [](PlayerRecord& p) { return (p.Troops = 500), true; });
  EXPECT_EQ(EditResult::kWritten, result.status) << result.message;

  PlayerRecord now;
  ASSERT_TRUE(ReadPlayer(7, now, problem));
  PlayerRecord want = playing;
  want.Troops = 500;
  EXPECT_EQ(want, now);
  // Nothing but the troops' four bytes changed in the whole file.
  const std::string after = ScopedDir::Read("player.dat");
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    if (i < 6 * 571 + 43 || i >= 6 * 571 + 47) {
      ASSERT_EQ(before[i], after[i]) << "byte " << i;
    }
  }
}

TEST_F(UpdateTest, TheEditSeesTheRecordAsTheFileHoldsIt) {
  // Another program moved the post to Y = 5 after the screen was drawn:
  // X = 5 is refused against the file's figure, and nothing is written.
  CityRecord moved;
  std::string problem;
  ASSERT_TRUE(ReadCity(9, moved, problem));
  moved.CommPostY = 5;
  ASSERT_TRUE(platform::WriteRecord("cityinfo.dat", 9, EncodeCity(moved)).ok());
  const std::string before = ScopedDir::Read("cityinfo.dat");
  EXPECT_EQ(EditResult::kRefused, UpdateCity(9, [](CityRecord& c) {
                                    return EditCommPostX(c, "5");
                                  }).status);
  EXPECT_EQ(before, ScopedDir::Read("cityinfo.dat"));

  EXPECT_EQ(EditResult::kWritten, UpdateCity(9, [](CityRecord& c) {
                                    return EditCommPostX(c, "6");
                                  }).status);
  CityRecord now;
  ASSERT_TRUE(ReadCity(9, now, problem));
  moved.CommPostX = 6;
  EXPECT_EQ(moved, now);
}

TEST_F(UpdateTest, AnAcceptedReplyThatChangesNothingIsNoRefusal) {
  const std::string before = ScopedDir::Read("player.dat");
  EXPECT_EQ(EditResult::kWritten, UpdatePlayer(3, [](PlayerRecord& p) {
                                    return EditTroops(p, "103");
                                  }).status);
  EXPECT_EQ(before, ScopedDir::Read("player.dat"));
}

TEST_F(UpdateTest, ADamagedFileIsReportedNotEdited) {
  const std::string players = ScopedDir::Read("player.dat");
  ScopedDir::Write("player.dat", players.substr(0, 20 * 571));
  bool edited = false;
  const EditResult result = UpdatePlayer(3, [&](PlayerRecord&) {
    edited = true;
    return true;
  });
  EXPECT_EQ(EditResult::kFailed, result.status);
  EXPECT_EQ(0u, result.message.find("player.dat: ")) << result.message;
  EXPECT_FALSE(edited);
  EXPECT_EQ(players.substr(0, 20 * 571), ScopedDir::Read("player.dat"));

  PlayerRecord p;
  std::string problem;
  EXPECT_FALSE(ReadPlayer(3, p, problem));
  EXPECT_EQ(0u, problem.find("player.dat: ")) << problem;

  ASSERT_TRUE(platform::RemoveFile("cityinfo.dat"));
  const EditResult gone =
      UpdateCity(1, [](CityRecord& c) { return EditCacheFood(c, "5"); });
  EXPECT_EQ(EditResult::kFailed, gone.status);
  EXPECT_FALSE(platform::FileExists("cityinfo.dat"));
}

}  // namespace
}  // namespace morv::editor
