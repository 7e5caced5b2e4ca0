// Building and writing the files of a new game.
#include "setup/new_game.h"

#include <string>
#include <vector>

#include "common/text.h"

namespace morv::setup {
namespace {

bool IsForbiddenPostSector(int x, int y) {
  const bool corner = (x == 1 || x == 10) && (y == 1 || y == 10);
  return corner || (x == 5 && y == 5);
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

bool WriteCityFile(records::GameFiles& files, RandomSource& random,
                   std::string* err) {
  std::vector<CityRecord> cities;
  for (int c = 1; c <= kCityCount; ++c) cities.push_back(DrawNewCity(random));
  return files.cities.Replace(cities, err);
}

bool WritePlayerFile(records::GameFiles& files, int32_t food,
                     RandomSource& random, std::string* err) {
  std::vector<PlayerRecord> players;
  for (int n = 1; n <= kPlayerCount; ++n)
    players.push_back(FreeSlot(food, random));
  // The dates of the daily food belong to the old roster.
  return files.players.Replace(players, err) && files.daily_food.Reset(err);
}

bool WriteNewsFile(records::GameFiles& files, std::string* err) {
  return files.news.Start(kFirstNews, err);
}

}  // namespace morv::setup
