// The game's data files: player.dat, cityinfo.dat and cities.dat, each
// opened for one access and closed again; the current city, the score and
// the check of the files at the start of a visit.
#include "common/basic_number.h"
#include "common/text.h"
#include "game/game.h"
#include "platform/dos_file.h"

namespace morv::game {
namespace {

[[noreturn]] void Fail(const std::string& message) {
  throw door::RunError(1, message);
}

}  // namespace

PlayerRecord Game::ReadPlayer(int number) {
  if (number < 1 || number > kPlayerCount)
    Fail(std::string(kPlayerFile) + ": there is no record " + std::to_string(number));
  PlayerBytes bytes{};
  platform::IoResult result = platform::ReadRecord(kPlayerFile, number, bytes);
  if (!result.ok()) Fail(result.message);
  return DecodePlayer(bytes);
}

void Game::WritePlayer(const PlayerRecord& player, int number) {
  if (number < 1 || number > kPlayerCount)
    Fail(std::string(kPlayerFile) + ": there is no record " + std::to_string(number));
  PlayerBytes bytes = EncodePlayer(player);
  platform::IoResult result = platform::WriteRecord(kPlayerFile, number, bytes);
  if (!result.ok()) Fail(result.message);
}

CityRecord Game::ReadCity(int number) {
  if (number < 1 || number > kCityCount)
    Fail(std::string(kCityInfoFile) + ": there is no city " + std::to_string(number) +
         " (player.dat may be damaged)");
  CityBytes bytes{};
  platform::IoResult result = platform::ReadRecord(kCityInfoFile, number, bytes);
  if (!result.ok()) Fail(result.message);
  return DecodeCity(bytes);
}

void Game::LoadCityList() {
  std::optional<std::string> text = platform::ReadWholeFile(kCitiesFile);
  if (!text) Fail(std::string(kCitiesFile) + ": file not found");
  CityListParse parse = ParseCityList(*text);
  if (!parse.error.empty()) Fail(std::string(kCitiesFile) + ": " + parse.error);
  state.Cities = parse.list;
}

void Game::LoadCurrentCity() {
  state.City = ReadCity(state.Player.CityNumber);
  int32_t owner = state.City.Owner;
  if (!IsValidOwner(owner))
    Fail(std::string(kCityInfoFile) + ": city " +
         std::to_string(state.Player.CityNumber) + " has owner code " +
         std::to_string(owner) + ", which names nobody; the file is damaged");
  if (owner == kInvaders) {
    state.OwnerName = "Invaders";
  } else if (owner == state.PlayerNumber) {
    state.OwnerName = state.Player.Name;
  } else if (owner == kNoOne) {
    state.OwnerName = "No one!";
  } else {
    state.Player = ReadPlayer(owner);
    state.OwnerName = state.Player.Name;
    state.Player = ReadPlayer(state.PlayerNumber);
  }
}

void Game::SaveCurrentCity() {
  int number = state.Player.CityNumber;
  if (number < 1 || number > kCityCount)
    Fail(std::string(kPlayerFile) + ": the player's city number " +
         std::to_string(number) + " is not a city; the file is damaged");
  CityBytes bytes = EncodeCity(state.City);
  platform::IoResult result = platform::WriteRecord(kCityInfoFile, number, bytes);
  if (!result.ok()) Fail(result.message);
}

void Game::ComputeScore() {
  state.ComputedScore = 0;
  if (state.PlayerNumber == 0) return;
  float score = 0;
  for (int c = 1; c <= kCityCount; ++c) {
    CityRecord city = ReadCity(c);
    if (city.CommPostHolder == state.PlayerNumber) score += 5;
    if (city.Owner == state.PlayerNumber) score += 50;
  }
  state.City = ReadCity(state.Player.CityNumber);
  score += static_cast<float>(state.Player.Commandos);
  state.ComputedScore = score;
}

void Game::ClaimCityIfComplete() {
  const CityRecord& c = state.City;
  for (int32_t holder : c.BaseHolder)
    if (holder != state.PlayerNumber) return;
  if (c.CommPostHolder != state.PlayerNumber) return;
  state.City.Owner = state.PlayerNumber;
  state.OwnerName = state.Player.Name;
  SaveCurrentCity();
  DrawStatusPanel();
}

void Game::CheckGameFiles() {
  LoadCityList();
  auto check_length = [](const char* file, int records, int size) {
    int64_t length = platform::FileLength(file);
    if (length < 0)
      Fail(std::string(file) + ": file not found; run morvcfg to set up a game");
    if (length < static_cast<int64_t>(records) * size)
      Fail(std::string(file) + ": the file holds " + std::to_string(length) +
           " bytes, too short for " + std::to_string(records) + " records of " +
           std::to_string(size) + " bytes");
  };
  check_length(kPlayerFile, kPlayerCount, kPlayerRecordSize);
  check_length(kCityInfoFile, kCityCount, kCityRecordSize);
  for (int c = 1; c <= kCityCount; ++c) {
    CityRecord city = ReadCity(c);
    bool good = IsValidOwner(city.Owner) && IsValidHolder(city.CommPostHolder);
    for (int32_t holder : city.BaseHolder) good = good && IsValidHolder(holder);
    if (!good)
      Fail(std::string(kCityInfoFile) + ": city " + std::to_string(c) +
           " has a holder or owner code that names nobody; the file is damaged");
  }
}

void Game::AppendNews(const std::string& text) {
  platform::IoResult result = platform::AppendTextLine(kNewsFile, text);
  if (!result.ok()) Fail(result.message);
}

}  // namespace morv::game
