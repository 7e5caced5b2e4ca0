// morvfood.dat: the record's bytes, and the update that makes a missing or
// short file whole without undoing the dates it holds.
#include "records/daily_food_file.h"

#include <gtest/gtest.h>

#include <array>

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

  dir.Write("morvfood.dat", bytes.substr(0, 3 * kDailyFoodRecordSize));
  DailyFoodRecord seen;
  ASSERT_TRUE(file.Update(
      3, [&](DailyFoodRecord& r) { return (seen = r), false; }, &err));
  EXPECT_EQ(7, seen.Day);
  EXPECT_EQ(50u * kDailyFoodRecordSize, dir.Read("morvfood.dat").size());

  ASSERT_TRUE(file.Remove(&err));
  EXPECT_EQ("", dir.Read("morvfood.dat"));
  ASSERT_TRUE(file.Remove(&err)) << "a file already gone is no failure";
}

}  // namespace
}  // namespace morv::records
