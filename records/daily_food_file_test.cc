// morvfood.dat: the record's bytes, and the update that makes a missing or
// short file whole without undoing the dates it holds.
#include "records/daily_food_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <array>

#include "platform/dos_file.h"
#include "tests/support/scoped_dir.h"

namespace morv::records {
namespace {

TEST(DailyFoodFileTest, RecordBytes) {
  std::array<uint8_t, kDailyFoodRecordSize> bytes{};
  EncodeDailyFood({20000, "ANN"}, bytes);
  // 20000 = 0x4E20, little-endian; the name blank-padded to 35.
  EXPECT_EQ(std::string("\x20\x4E\0\0", 4) + "ANN" + std::string(32, ' '),
            std::string(bytes.begin(), bytes.end()));
  const DailyFoodRecord back = DecodeDailyFood(bytes);
  EXPECT_EQ(20000, back.Day);
  EXPECT_EQ("ANN" + std::string(32, ' '), back.Name);
}

TEST(DailyFoodFileTest, UpdateMakesTheFileWholeAndKeepsItsDates) {
  test::ScopedDir dir("morv_food");
  DailyFoodFile file{GameDir(dir.path().string())};
  std::string err;
  ASSERT_TRUE(file.Update(
      3, [](DailyFoodRecord& r) { return (r.Day = 7), true; }, &err))
      << err;
  std::string bytes = dir.Read("morvfood.dat");
  ASSERT_EQ(50u * kDailyFoodRecordSize, bytes.size());
  EXPECT_EQ('\x07', bytes[2 * kDailyFoodRecordSize]);

  // A short file: a record it holds is read as it is, and one past its end
  // makes it whole first, keeping the records it has.
  dir.Write("morvfood.dat", bytes.substr(0, 3 * kDailyFoodRecordSize));
  DailyFoodRecord seen;
  ASSERT_TRUE(file.Update(
      3, [&](DailyFoodRecord& r) { return (seen = r), false; }, &err));
  EXPECT_EQ(7, seen.Day);
  seen.Day = -1;
  ASSERT_TRUE(file.Update(
      5, [&](DailyFoodRecord& r) { return (seen = r), false; }, &err));
  EXPECT_EQ(0, seen.Day);
  bytes = dir.Read("morvfood.dat");
  ASSERT_EQ(50u * kDailyFoodRecordSize, bytes.size());
  EXPECT_EQ('\x07', bytes[2 * kDailyFoodRecordSize]);

  ASSERT_TRUE(file.Reset(&err)) << err;
  EXPECT_EQ(std::string(50 * kDailyFoodRecordSize, '\0'),
            dir.Read("morvfood.dat"));
  ASSERT_TRUE(file.Update(
      3, [&](DailyFoodRecord& r) { return (seen = r), false; }, &err));
  EXPECT_EQ(0, seen.Day) << "a new game's slot has had no food";
}

// The directory listing kept for the visit says the file is missing, but
// another node has made it since: the update goes into that file, keeping
// the other node's date, instead of replacing it.
TEST(DailyFoodFileTest, AFileMadeSinceTheListingIsUpdatedNotReplaced) {
  test::ScopedDir dir("morv_food");
  platform::KeepResolvedNames(true);
  const std::string game = dir.path().string();
  // A name that misses reads the directory once, for the visit.
  EXPECT_LT(platform::OpenDos(game + "/morv.log", O_RDONLY | O_CLOEXEC), 0);
  EXPECT_TRUE(platform::ListedAsMissing(game + "/MORVFOOD.DAT"));
  std::string other(50 * kDailyFoodRecordSize, '\0');
  other[0] = '\x05';  // slot 1's date, from the other node
  dir.Write("morvfood.dat", other);

  DailyFoodFile file{GameDir(game)};
  std::string err;
  const bool updated = file.Update(
      3, [](DailyFoodRecord& r) { return (r.Day = 7), true; }, &err);
  platform::KeepResolvedNames(false);
  ASSERT_TRUE(updated) << err;
  const std::string bytes = dir.Read("morvfood.dat");
  ASSERT_EQ(50u * kDailyFoodRecordSize, bytes.size());
  EXPECT_EQ('\x05', bytes[0]);
  EXPECT_EQ('\x07', bytes[2 * kDailyFoodRecordSize]);
  EXPECT_FALSE(platform::ListedAsMissing(game + "/morvfood.dat"))
      << "without kept names nothing is taken as missing";
}

}  // namespace
}  // namespace morv::records
