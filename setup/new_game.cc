// Building and writing the files of a new game.
#include "setup/new_game.h"

#include <string>

#include "common/text.h"

namespace morv::setup {
namespace {

bool IsForbiddenPostSector(int x, int y) {
  const bool corner = (x == 1 || x == 10) && (y == 1 || y == 10);
  return corner || (x == 5 && y == 5);
}

template <typename Bytes>
void Append(std::string& content, const Bytes& bytes) {
  content.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

CityRecord DrawNewCity(RandomSource& random) {
  CityRecord city;
  do {
    city.CommPostX = random.Draw(10);
    city.CommPostY = random.Draw(10);
  } while (IsForbiddenPostSector(city.CommPostX, city.CommPostY));
  for (int32_t& troops : city.BaseTroops) troops = random.Draw(5) * 100;
  return city;
}

PlayerRecord FreeSlot(int32_t food, RandomSource& random) {
  PlayerRecord slot;
  slot.Name = PadRight("x", kPlayerNameWidth);
  slot.Food = food;
  slot.Fuel = 25;
  slot.Troops = 100;
  slot.Commandos = 100;
  slot.Spies = 2;
  slot.CityNumber = random.Draw(kCityCount);
  return slot;
}

platform::IoResult WriteCityFile(RandomSource& random) {
  std::string content;
  content.reserve(kCityCount * kCityRecordSize);
  for (int c = 1; c <= kCityCount; ++c)
    Append(content, EncodeCity(DrawNewCity(random)));
  return platform::WriteWholeFile(kCityInfoFile, content);
}

platform::IoResult WritePlayerFile(int32_t food, RandomSource& random) {
  std::string content;
  content.reserve(kPlayerCount * kPlayerRecordSize);
  for (int n = 1; n <= kPlayerCount; ++n)
    Append(content, EncodePlayer(FreeSlot(food, random)));
  platform::IoResult result = platform::WriteWholeFile(kPlayerFile, content);
  // The dates of the daily food belong to the old roster; the game makes
  // the file afresh.
  if (result.ok() && !platform::RemoveFile(kDailyFoodFile))
    return {
        platform::IoStatus::kFailed,
        std::string(kDailyFoodFile) + ": cannot remove the old game's file"};
  return result;
}

platform::IoResult WriteNewsFile() {
  return platform::WriteWholeFile(kNewsFile, std::string(kFirstNews) + "\r\n");
}

}  // namespace morv::setup
