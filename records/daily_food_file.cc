// The daily food dates and their file.
#include "records/daily_food_file.h"

#include <algorithm>
#include <array>

#include "common/game_files.h"
#include "common/player_record.h"
#include "common/text.h"
#include "platform/dos_file.h"

namespace morv::records {
namespace {

constexpr int kFileSize = kPlayerCount * kDailyFoodRecordSize;

bool Done(const GameDir& dir, const platform::IoResult& result,
          std::string* err) {
  if (result.ok()) return true;
  *err = dir.Message(result, kDailyFoodFile);
  return false;
}

}  // namespace

DailyFoodRecord DecodeDailyFood(std::span<const uint8_t> bytes) {
  DailyFoodRecord record;
  uint32_t day = 0;
  for (int i = 3; i >= 0; --i) day = (day << 8) | bytes[i];
  record.Day = static_cast<int32_t>(day);
  record.Name.assign(bytes.begin() + 4, bytes.begin() + 4 + kPlayerNameWidth);
  return record;
}

void EncodeDailyFood(const DailyFoodRecord& record, std::span<uint8_t> bytes) {
  uint32_t day = static_cast<uint32_t>(record.Day);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(day >> (8 * i));
  std::string name = PadRight(record.Name, kPlayerNameWidth);
  std::copy(name.begin(), name.end(), bytes.begin() + 4);
}

bool DailyFoodFile::Update(int slot,
                           const std::function<bool(DailyFoodRecord&)>& change,
                           std::string* err) {
  const std::string path = dir_.PathOf(kDailyFoodFile);
  std::array<uint8_t, kDailyFoodRecordSize> bytes{};
  // A short file is made whole in place, keeping the records it holds, so
  // nodes doing it at once never undo each other's dates.
  auto update = [&] {
    return platform::UpdateRecordPadded(
        path, slot, kFileSize, bytes, [&](std::span<uint8_t> raw) {
          DailyFoodRecord record = DecodeDailyFood(raw);
          if (!change(record)) return false;
          EncodeDailyFood(record, raw);
          return true;
        });
  };
  // A file the directory listing did not hold is made at once, without an
  // open that would only miss; one made since is found by the link.
  platform::IoResult result;
  if (!platform::ListedAsMissing(path)) {
    result = update();
    if (result.status != platform::IoStatus::kMissing)
      return Done(dir_, result, err);
  }
  // A missing file appears whole with this slot's record in it, or not at
  // all; when another node created it first, the record is changed in that
  // one.
  std::string content(kFileSize, '\0');
  bytes.fill(0);
  DailyFoodRecord record = DecodeDailyFood(bytes);
  if (!change(record)) return true;
  auto* at = reinterpret_cast<uint8_t*>(content.data()) +
             (slot - 1) * kDailyFoodRecordSize;
  EncodeDailyFood(record, std::span<uint8_t>(at, kDailyFoodRecordSize));
  result = platform::CreateWholeFile(path, content);
  if (result.status == platform::IoStatus::kExists) result = update();
  return Done(dir_, result, err);
}

bool DailyFoodFile::Reset(std::string* err) {
  return Done(dir_,
              platform::WriteWholeFile(dir_.PathOf(kDailyFoodFile),
                                       std::string(kFileSize, '\0')),
              err);
}

}  // namespace morv::records
