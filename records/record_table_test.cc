// player.dat and cityinfo.dat through the records library: the length check
// and its messages, whole records by number, and the locked update and
// merge that keep another writer's changes to the other fields.
#include "records/record_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "common/text.h"
#include "records/game_files.h"
#include "tests/support/scoped_dir.h"

namespace morv::records {
namespace {

std::string Bytes(const auto& array) {
  return std::string(reinterpret_cast<const char*>(array.data()), array.size());
}

// 50 players named P1 to P50 in city n % 34 + 1, and 34 cities with
// distinct figures.
class RecordTableTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_.CopyDataFile("cities.dat");
    for (int n = 1; n <= kPlayerCount; ++n) {
      PlayerRecord p;
      p.Name = PadRight("P" + std::to_string(n), kPlayerNameWidth);
      p.Food = 10 * n;
      p.Fuel = 25;
      p.Troops = 100 + n;
      p.Commandos = 200 + n;
      p.CityNumber = n % kCityCount + 1;
      p.SearchMap = FreshSearchMap();
      players_ += Bytes(EncodePlayer(p));
    }
    for (int c = 1; c <= kCityCount; ++c) {
      CityRecord city;
      city.CommPostX = 3;
      city.CommPostY = 4;
      city.Owner = c % 3;
      city.BaseTroops = {100, 200, 300, 400};
      city.CacheFood = c;
      cities_ += Bytes(EncodeCity(city));
    }
    dir_.Write("player.dat", players_);
    dir_.Write("cityinfo.dat", cities_);
  }

  test::ScopedDir dir_{"morv_records"};
  GameFiles files_{GameDir(dir_.path().string())};
  std::string players_, cities_;
  std::string err_;
};

TEST_F(RecordTableTest, CheckNamesTheFileThatIsMissingOrOfTheWrongLength) {
  CityList list;
  ASSERT_TRUE(files_.Check(&list, &err_)) << err_;
  EXPECT_EQ("Houston", list.CityName(34));
  // The check that reads the city records gives them as the file holds them.
  std::vector<CityRecord> cities;
  ASSERT_TRUE(files_.Check(&list, &cities, &err_)) << err_;
  ASSERT_EQ(static_cast<size_t>(kCityCount), cities.size());
  for (int c = 1; c <= kCityCount; ++c)
    EXPECT_EQ(cities_.substr((c - 1) * kCityRecordSize, kCityRecordSize),
              Bytes(EncodeCity(cities[c - 1])))
        << "city " << c;

  struct Case {
    const char* name;
    std::string player_dat, cityinfo_dat;  // "-" removes the file
    const char* message;                   // how the one message begins
  } cases[] = {
      {"short player file", players_.substr(0, 571 * 49 + 100), cities_,
       "player.dat: the file holds 28079 bytes, not the 28550 of 50 records "
       "of 571 bytes; it is damaged"},
      {"empty player file", "", cities_, "player.dat: the file holds 0 bytes"},
      {"long city file", players_, cities_ + "x",
       "cityinfo.dat: the file holds 1905 bytes, not the 1904"},
      {"much longer city file", players_, cities_ + std::string(3000, 'x'),
       "cityinfo.dat: the file holds 4904 bytes, not the 1904"},
      {"short city file", players_, cities_.substr(0, 1903),
       "cityinfo.dat: the file holds 1903 bytes, not the 1904"},
      {"empty city file", players_, "", "cityinfo.dat: the file holds 0 bytes"},
      {"missing player file", "-", cities_,
       "player.dat: the file is missing; run morvcfg to start a new game"},
      {"missing city file", players_, "-", "cityinfo.dat: the file is missing"},
  };
  for (const Case& c : cases) {
    for (auto [name, bytes] : {std::pair{"player.dat", c.player_dat},
                               std::pair{"cityinfo.dat", c.cityinfo_dat}}) {
      if (bytes == "-")
        std::filesystem::remove(dir_.Path(name));
      else
        dir_.Write(name, bytes);
    }
    EXPECT_FALSE(files_.Check(&list, &err_)) << c.name;
    EXPECT_EQ(0u, err_.find(c.message)) << c.name << ": " << err_;
    // The check by the read of the city records tells the same.
    err_.clear();
    EXPECT_FALSE(files_.Check(&list, &cities, &err_)) << c.name;
    EXPECT_EQ(0u, err_.find(c.message)) << c.name << ": " << err_;
    // Nothing is created, padded or cut.
    EXPECT_EQ(c.player_dat == "-" ? "" : c.player_dat, dir_.Read("player.dat"))
        << c.name;
    EXPECT_EQ(c.cityinfo_dat == "-" ? "" : c.cityinfo_dat,
              dir_.Read("cityinfo.dat"))
        << c.name;
    EXPECT_EQ(c.player_dat != "-",
              std::filesystem::exists(dir_.Path("player.dat")))
        << c.name;
  }

  std::filesystem::remove(dir_.Path("cities.dat"));
  EXPECT_FALSE(files_.Check(&list, &err_));
  EXPECT_EQ(
      "cities.dat: the file is missing; it comes with the game and "
      "names the cities",
      err_);
  dir_.Write("cities.dat", "Seattle\r\n1\r\nPortland\r\n");
  EXPECT_FALSE(files_.Check(&list, &err_));
  EXPECT_EQ(0u, err_.find("cities.dat: ")) << err_;
}

TEST_F(RecordTableTest, RecordsByNumber) {
  PlayerRecord p;
  ASSERT_TRUE(files_.players.Read(50, &p, &err_)) << err_;
  EXPECT_EQ("P50", Trim(p.Name));
  p.Food = 7;
  ASSERT_TRUE(files_.players.Write(50, p, &err_)) << err_;
  EXPECT_EQ(players_.substr(0, 49 * 571) + Bytes(EncodePlayer(p)),
            dir_.Read("player.dat"));

  std::vector<CityRecord> all;
  ASSERT_TRUE(files_.cities.ReadAll(&all, &err_)) << err_;
  ASSERT_EQ(34u, all.size());
  EXPECT_EQ(34, all[33].CacheFood);

  for (int number : {0, 51}) {
    EXPECT_FALSE(files_.players.Read(number, &p, &err_));
    EXPECT_EQ("player.dat: there is no record " + std::to_string(number), err_);
    EXPECT_FALSE(files_.players.Write(number, p, &err_));
  }
  EXPECT_FALSE(files_.cities.Read(35, nullptr, &err_));
  EXPECT_EQ("cityinfo.dat: there is no record 35", err_);
}

TEST_F(RecordTableTest, ACutFileIsNamedAtTheRecordItEndsIn) {
  dir_.Write("cityinfo.dat", cities_.substr(0, 56 * 9 + 10));
  CityRecord city;
  ASSERT_TRUE(files_.cities.Read(9, &city, &err_)) << err_;
  EXPECT_FALSE(files_.cities.Read(10, &city, &err_));
  EXPECT_EQ("cityinfo.dat: the file ends inside record 10 of 56 bytes", err_);
  std::vector<CityRecord> all;
  EXPECT_FALSE(files_.cities.ReadAll(&all, &err_));
  EXPECT_EQ(0u, err_.find("cityinfo.dat: the file ends inside record 10"))
      << err_;
}

TEST_F(RecordTableTest, UpdateWritesOnlyTheFieldsItChanged) {
  // While the sysop types, the player's node saves its own figures.
  PlayerRecord playing;
  ASSERT_TRUE(files_.players.Read(7, &playing, &err_));
  playing.Food = 3;
  playing.SearchMap[7] = 'C';
  PlayerFile node(GameDir(dir_.path().string()));
  ASSERT_TRUE(node.Write(7, playing, &err_)) << err_;
  const std::string before = dir_.Read("player.dat");

  PlayerRecord seen;
  ASSERT_TRUE(files_.players.Update(
      7,
      [&](PlayerRecord& p) {
        seen = p;
        p.Troops = 500;
        return true;
      },
      &err_))
      << err_;
  EXPECT_EQ(playing, seen) << "the change sees the record as the file has it";
  std::string want = before;
  want.replace(6 * 571 + 43, 4, std::string("\xF4\x01\0\0", 4));
  EXPECT_EQ(want, dir_.Read("player.dat"));

  // A refused change writes nothing, nor does one that changes nothing.
  for (bool keep : {false, true}) {
    ASSERT_TRUE(files_.players.Update(
        7, [&](PlayerRecord& p) { return (p.Troops = keep ? 500 : 9), keep; },
        &err_));
    EXPECT_EQ(want, dir_.Read("player.dat"));
  }
}

TEST_F(RecordTableTest, UpdateAllWritesTheChosenRecordsChangedFieldsOnly) {
  // Another node's change lies in the file: the look-through sees it.
  PlayerRecord other;
  ASSERT_TRUE(files_.players.Read(9, &other, &err_));
  other.Food = 77;
  ASSERT_TRUE(files_.players.Write(9, other, &err_));
  const std::string before = dir_.Read("player.dat");

  std::vector<std::string> names;
  PlayerRecord chosen;
  ASSERT_TRUE(files_.players.UpdateAll(
      [&](const PlayerFile::Run& run, PlayerRecord* changed) {
        PlayerRecord record;
        for (int n = 1; n <= kPlayerCount; ++n) {
          run.Get(n, &record);
          names.push_back(Trim(record.Name));
        }
        run.Get(9, changed);
        EXPECT_EQ(77, changed->Food);
        changed->Spies = 5;
        return 9;
      },
      &chosen, &err_))
      << err_;
  ASSERT_EQ(kPlayerCount, static_cast<int>(names.size()));
  EXPECT_EQ("P1", names.front());
  EXPECT_EQ("P50", names.back());
  std::string want = before;
  want.replace(8 * 571 + 51, 4, std::string("\x05\0\0\0", 4));
  EXPECT_EQ(want, dir_.Read("player.dat"));

  // No record chosen, or one outside the file: nothing is written.
  for (int number : {0, kPlayerCount + 1}) {
    ASSERT_TRUE(files_.players.UpdateAll(
        [&](const PlayerFile::Run&, PlayerRecord* changed) {
          changed->Food = 1;
          return number;
        },
        &chosen, &err_));
    EXPECT_EQ(want, dir_.Read("player.dat")) << number;
  }
}

TEST_F(RecordTableTest, MergeKeepsAnotherWritersFields) {
  CityRecord base;
  ASSERT_TRUE(files_.cities.Read(5, &base, &err_));
  CityRecord other = base;
  other.CacheFuel = 77;
  CityFile node(GameDir(dir_.path().string()));
  ASSERT_TRUE(node.Write(5, other, &err_));

  CityRecord mine = base;
  mine.Owner = 12;
  ASSERT_TRUE(files_.cities.Merge(5, base, &mine, &err_)) << err_;
  CityRecord want = other;
  want.Owner = 12;
  EXPECT_EQ(want, mine) << "mine receives the record as the file holds it";
  CityRecord now;
  ASSERT_TRUE(node.Read(5, &now, &err_));
  EXPECT_EQ(want, now);
}

TEST_F(RecordTableTest, MergeUnlessAsksTheRecordTheFileHolds) {
  PlayerRecord base;
  ASSERT_TRUE(files_.players.Read(1, &base, &err_));
  PlayerRecord over = base;
  over.Name = PadRight("over", kPlayerNameWidth);
  PlayerFile node(GameDir(dir_.path().string()));
  ASSERT_TRUE(node.Write(1, over, &err_));
  const auto is_over = [](const PlayerRecord& file) {
    return Trim(file.Name) == "over";
  };

  PlayerRecord mine = base;
  mine.Troops = 99;
  bool refused = false;
  ASSERT_TRUE(
      files_.players.MergeUnless(1, base, &mine, is_over, &refused, &err_))
      << err_;
  EXPECT_TRUE(refused);
  EXPECT_EQ(99, mine.Troops);
  PlayerRecord now;
  ASSERT_TRUE(node.Read(1, &now, &err_));
  EXPECT_EQ(over, now) << "a refused merge writes nothing";

  ASSERT_TRUE(node.Write(1, base, &err_));
  ASSERT_TRUE(
      files_.players.MergeUnless(1, base, &mine, is_over, &refused, &err_));
  EXPECT_FALSE(refused);
  ASSERT_TRUE(node.Read(1, &now, &err_));
  EXPECT_EQ(99, now.Troops);
  EXPECT_EQ(now, mine);
}

// Two nodes change the same counts: each save adds its own change to the
// figure in the file, and a figure changed back to where it was read
// leaves the other node's change standing.
TEST_F(RecordTableTest, CountersAreMergedAsTheChangeMade) {
  CityRecord base;
  ASSERT_TRUE(files_.cities.Read(5, &base, &err_));  // bases 100..400, food 5
  CityFile other_node(GameDir(dir_.path().string()));
  CityRecord other = base;
  other.BaseTroops[1] = 100;  // 100 of damage to base 2
  other.BaseTroops[2] = 350;  // 50 stored in base 3
  other.CacheFood = 9;
  other.Owner = 7;
  ASSERT_TRUE(other_node.Merge(5, base, &other, &err_)) << err_;

  CityRecord mine = base;
  mine.BaseTroops[1] = 150;  // 50 of damage of his own
  mine.BaseTroops[2] = 300;  // unchanged
  mine.BaseTroops[3] = 0;    // 400 taken out
  mine.CacheFood = 2;        // 3 taken out
  mine.BaseHolder[0] = 3;    // a plain field: his
  ASSERT_TRUE(
      files_.cities.MergeCounting(5, kCityCounterFields, base, &mine, &err_))
      << err_;
  CityRecord want = base;
  want.BaseTroops = {100, 50, 350, 0};
  want.CacheFood = 6;
  want.Owner = 7;
  want.BaseHolder[0] = 3;
  EXPECT_EQ(want, mine) << "mine receives the record as the file holds it";
  CityRecord now;
  ASSERT_TRUE(other_node.Read(5, &now, &err_));
  EXPECT_EQ(want, now);

  // A change that comes back to the figure read writes nothing; a sum past
  // the field's range stops at its end.
  CityRecord again = now;
  again.CacheFuel = 2147483000;
  CityRecord big = now;
  big.CacheFuel = 1000;
  ASSERT_TRUE(other_node.Merge(5, now, &again, &err_));
  CityRecord late = now;
  ASSERT_TRUE(
      files_.cities.MergeCounting(5, kCityCounterFields, now, &big, &err_));
  EXPECT_EQ(2147483647, big.CacheFuel);
  EXPECT_EQ(now.BaseTroops, big.BaseTroops);
  ASSERT_TRUE(
      files_.cities.MergeCounting(5, kCityCounterFields, late, &late, &err_));
  EXPECT_EQ(big, late) << "nothing changed, the file's record is read";
}

TEST_F(RecordTableTest, ASaveWithTheWholeFileGivesEveryRecordAsItThenStands) {
  CityRecord base;
  ASSERT_TRUE(files_.cities.Read(5, &base, &err_));
  // Another node changes city 9 and the cache of city 5 meanwhile.
  CityFile other_node(GameDir(dir_.path().string()));
  ASSERT_TRUE(other_node.Update(
      9,
      [](CityRecord& city) {
        city.Owner = 12;
        return true;
      },
      &err_));
  ASSERT_TRUE(other_node.Update(
      5,
      [](CityRecord& city) {
        city.CacheFood += 10;
        return true;
      },
      &err_));
  CityRecord mine = base;
  mine.CacheFood -= 2;
  mine.CommPostHolder = 4;
  std::vector<CityRecord> all;
  ASSERT_TRUE(files_.cities.MergeCounting(5, kCityCounterFields, base, &mine,
                                          &err_, &all))
      << err_;
  ASSERT_EQ(static_cast<size_t>(kCityCount), all.size());
  CityRecord want = base;
  want.CacheFood = base.CacheFood + 10 - 2;
  want.CommPostHolder = 4;
  EXPECT_EQ(want, mine);
  EXPECT_EQ(want, all[4]);
  EXPECT_EQ(12, all[8].Owner) << "another record as the file now holds it";
  for (int c = 1; c <= kCityCount; ++c) {
    CityRecord now;
    ASSERT_TRUE(other_node.Read(c, &now, &err_));
    EXPECT_EQ(now, all[c - 1]) << "city " << c;
  }
}

// A save of a city this visit has not changed only reads: it goes on
// beside another node's read lock on the whole file instead of waiting for
// it, alone or with the whole file, and gives the records as they stand.
TEST_F(RecordTableTest, AnUnchangedSaveSharesTheFileWithReaders) {
  CityRecord base;
  ASSERT_TRUE(files_.cities.Read(5, &base, &err_));
  CityFile other_node(GameDir(dir_.path().string()));
  ASSERT_TRUE(other_node.Update(
      5,
      [](CityRecord& city) {
        city.CacheFood += 10;
        city.Owner = 12;
        return true;
      },
      &err_));
  const int reader = open(dir_.Path("cityinfo.dat").c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(0, fcntl(reader, F_OFD_SETLK, &lock));
  for (const bool whole : {false, true}) {
    CityRecord mine = base;
    std::vector<CityRecord> all;
    auto save = std::async(std::launch::async, [&] {
      std::string err;
      const bool ok = files_.cities.MergeCounting(
          5, kCityCounterFields, base, &mine, &err, whole ? &all : nullptr);
      return ok ? "" : err + " ";
    });
    const bool shared =
        save.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!shared) {
      lock.l_type = F_UNLCK;
      fcntl(reader, F_OFD_SETLK, &lock);
    }
    EXPECT_EQ("", save.get());
    ASSERT_TRUE(shared) << "the save waited for a reader";
    EXPECT_EQ(base.CacheFood + 10, mine.CacheFood) << whole;
    EXPECT_EQ(12, mine.Owner) << whole;
    if (whole) {
      ASSERT_EQ(static_cast<size_t>(kCityCount), all.size());
      EXPECT_EQ(mine, all[4]);
    }
  }
  close(reader);
}

TEST_F(RecordTableTest, TheOpenFileIsKeptUntilTheNextCheck) {
  PlayerRecord p;
  ASSERT_TRUE(files_.players.Read(1, &p, &err_));
  // A new game replaces the file by a rename; this visit's file stays the
  // one it opened until the check opens the file by its name again.
  std::vector<PlayerRecord> fresh(kPlayerCount);
  for (PlayerRecord& slot : fresh) slot.Name = PadRight("x", kPlayerNameWidth);
  PlayerFile setup(GameDir(dir_.path().string()));
  ASSERT_TRUE(setup.Replace(fresh, &err_)) << err_;
  ASSERT_TRUE(files_.players.Read(1, &p, &err_));
  EXPECT_EQ("P1", Trim(p.Name));
  ASSERT_TRUE(files_.players.CheckLength(&err_)) << err_;
  ASSERT_TRUE(files_.players.Read(1, &p, &err_));
  EXPECT_EQ("x", Trim(p.Name));
}

}  // namespace
}  // namespace morv::records
