// The daily food allowance and its file of dates.
#include "game/daily_food.h"

#include <algorithm>
#include <array>

#include "common/basic_number.h"
#include "common/game_files.h"
#include "common/text.h"
#include "door/door_exit.h"
#include "game/dialogs.h"
#include "game/records.h"
#include "platform/dos_file.h"

namespace morv::game {
namespace {

constexpr int kFileSize = kPlayerCount * kDailyFoodRecordSize;

[[noreturn]] void Fail(const std::string& message) {
  throw door::RunError(1, message);
}

DailyFoodRecord Decode(std::span<const uint8_t> bytes) {
  DailyFoodRecord record;
  uint32_t day = 0;
  for (int i = 3; i >= 0; --i) day = (day << 8) | bytes[i];
  record.Day = static_cast<int32_t>(day);
  record.Name.assign(bytes.begin() + 4, bytes.begin() + 4 + kPlayerNameWidth);
  return record;
}

void Encode(const DailyFoodRecord& record, std::span<uint8_t> bytes) {
  uint32_t day = static_cast<uint32_t>(record.Day);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(day >> (8 * i));
  std::string name = PadRight(record.Name, kPlayerNameWidth);
  std::copy(name.begin(), name.end(), bytes.begin() + 4);
}

// A missing or short file is made whole in place, keeping the records it
// holds, so nodes doing it at once never undo each other's dates.
void EnsureFile() {
  platform::IoResult result =
      platform::EnsureFileSize(kDailyFoodFile, kFileSize);
  if (!result.ok()) Fail(result.message);
}

}  // namespace

void DailyFood(Game& game) {
  GameState& s = game.state;
  const std::vector<std::string>& lines = game.door.state.ConfigurationLines;
  const int32_t per_day =
      lines.size() >= 6 ? RoundHalfEven(LeadingNumber(lines[5])) : 0;
  const int32_t today =
      static_cast<int32_t>(game.door.clock().Now().day_number);

  EnsureFile();
  bool due = false;
  std::array<uint8_t, kDailyFoodRecordSize> bytes{};
  platform::IoResult result = platform::UpdateRecord(
      kDailyFoodFile, s.PlayerNumber, bytes, [&](std::span<uint8_t> raw) {
        DailyFoodRecord record = Decode(raw);
        const std::string name = PadRight(s.Player.Name, kPlayerNameWidth);
        if (record.Name != name) {
          // A new player in this slot starts with the starting food.
          record.Name = name;
        } else if (record.Day == today) {
          return false;
        } else {
          due = true;
        }
        record.Day = today;
        Encode(record, raw);
        return true;
      });
  if (!result.ok()) Fail(result.message);
  if (!due || per_day < 1) return;
  s.Player.Food = RoundHalfEven(static_cast<double>(s.Player.Food) + per_day);
  SavePlayer(game);
  Say(game,
      "Your supply train brings " + NumberText(static_cast<float>(per_day)) +
          " points of food.",
      10);
}

}  // namespace morv::game
