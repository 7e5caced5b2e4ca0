// The game's data files, one access per open; saves merge this visit's
// changes into the records as the file holds them.
#include "game/records.h"

#include <vector>

#include "common/basic_number.h"
#include "common/record_fields.h"
#include "common/text.h"
#include "platform/dos_file.h"

namespace morv::game {
namespace {

[[noreturn]] void Fail(const std::string& message) {
  throw door::RunError(1, message);
}

void CheckPlayerNumber(int number) {
  if (number < 1 || number > kPlayerCount)
    Fail(std::string(kPlayerFile) + ": there is no record " +
         std::to_string(number));
}

int CurrentCityNumber(const Game& game) {
  int number = game.state.Player.CityNumber;
  if (number < 1 || number > kCityCount)
    Fail(std::string(kPlayerFile) + ": the player's city number " +
         std::to_string(number) + " is not a city; the file is damaged");
  return number;
}

// All 34 city records with one open, one lock and one read.
std::vector<CityRecord> ReadAllCities() {
  std::vector<uint8_t> bytes;
  platform::IoResult result = platform::ReadRecords(
      kCityInfoFile, 1, kCityCount, kCityRecordSize, bytes);
  if (!result.ok()) Fail(result.message);
  std::vector<CityRecord> cities;
  for (int c = 0; c < kCityCount; ++c)
    cities.push_back(DecodeCity(std::span<const uint8_t, kCityRecordSize>(
        bytes.data() + c * kCityRecordSize, kCityRecordSize)));
  return cities;
}

}  // namespace

PlayerRecord ReadPlayer(int number) {
  CheckPlayerNumber(number);
  PlayerBytes bytes{};
  platform::IoResult result = platform::ReadRecord(kPlayerFile, number, bytes);
  if (!result.ok()) Fail(result.message);
  return DecodePlayer(bytes);
}

void WritePlayer(const PlayerRecord& player, int number) {
  CheckPlayerNumber(number);
  PlayerBytes bytes = EncodePlayer(player);
  platform::IoResult result = platform::WriteRecord(kPlayerFile, number, bytes);
  if (!result.ok()) Fail(result.message);
}

CityRecord ReadCity(int number) {
  if (number < 1 || number > kCityCount)
    Fail(std::string(kCityInfoFile) + ": there is no city " +
         std::to_string(number) + " (player.dat may be damaged)");
  CityBytes bytes{};
  platform::IoResult result =
      platform::ReadRecord(kCityInfoFile, number, bytes);
  if (!result.ok()) Fail(result.message);
  return DecodeCity(bytes);
}

void SavePlayer(Game& game) {
  GameState& s = game.state;
  CheckPlayerNumber(s.PlayerNumber);
  // Once the game is won, record 1 holds the marker and record 2 the
  // winner's name: a node still playing there writes neither.
  if (s.PlayerNumber <= 2 && Trim(ReadPlayer(1).Name) == "over") return;
  PlayerBytes base = EncodePlayer(s.PlayerBase);
  PlayerBytes mine = EncodePlayer(s.Player);
  platform::IoResult result = platform::MergeRecord(kPlayerFile, s.PlayerNumber,
                                                    kPlayerFields, base, mine);
  if (!result.ok()) Fail(result.message);
  s.Player = DecodePlayer(mine);
  s.PlayerBase = s.Player;
}

void AdoptPlayer(Game& game, const PlayerRecord& player, int number) {
  game.state.Player = player;
  game.state.PlayerBase = player;
  game.state.PlayerNumber = number;
}

void LoadCityList(Game& game) {
  std::optional<std::string> text = platform::ReadWholeFile(kCitiesFile);
  if (!text) Fail(std::string(kCitiesFile) + ": file not found");
  CityListParse parse = ParseCityList(*text);
  if (!parse.error.empty()) Fail(std::string(kCitiesFile) + ": " + parse.error);
  game.state.Cities = std::move(parse.list);
}

void LoadCurrentCity(Game& game) {
  GameState& s = game.state;
  RereadCurrentCity(game);
  int32_t owner = s.City.Owner;
  if (!IsValidOwner(owner))
    Fail(std::string(kCityInfoFile) + ": city " +
         std::to_string(s.Player.CityNumber) + " has owner code " +
         std::to_string(owner) + ", which names nobody; the file is damaged");
  if (owner == kInvaders) {
    s.OwnerName = "Invaders";
  } else if (owner == s.PlayerNumber) {
    s.OwnerName = s.Player.Name;
  } else if (owner == kNoOne) {
    s.OwnerName = "No one!";
  } else {
    // The owner's record is read into a buffer of its own, so that no
    // unsaved change of the logged-in player is lost.
    s.OwnerName = ReadPlayer(owner).Name;
  }
}

void SaveCurrentCity(Game& game) {
  GameState& s = game.state;
  int number = CurrentCityNumber(game);
  CityBytes base = EncodeCity(s.CityBase);
  CityBytes mine = EncodeCity(s.City);
  platform::IoResult result =
      platform::MergeRecord(kCityInfoFile, number, kCityFields, base, mine);
  if (!result.ok()) Fail(result.message);
  s.City = DecodeCity(mine);
  s.CityBase = s.City;
}

void RereadCurrentCity(Game& game) {
  game.state.City = ReadCity(CurrentCityNumber(game));
  game.state.CityBase = game.state.City;
}

void ComputeScore(Game& game) {
  GameState& s = game.state;
  s.ComputedScore = 0;
  if (s.PlayerNumber == 0) return;
  float score = 0;
  for (const CityRecord& city : ReadAllCities()) {
    if (city.CommPostHolder == s.PlayerNumber) score += 5;
    if (city.Owner == s.PlayerNumber) score += 50;
  }
  RereadCurrentCity(game);
  score += static_cast<float>(s.Player.Commandos);
  s.ComputedScore = score;
}

void CheckGameFiles(Game& game) {
  LoadCityList(game);
  auto check_length = [](const char* file, int records, int size) {
    int64_t length = platform::FileLength(file);
    if (length < 0)
      Fail(std::string(file) +
           ": file not found; run morvcfg to set up a game");
    if (length < static_cast<int64_t>(records) * size)
      Fail(std::string(file) + ": the file holds " + std::to_string(length) +
           " bytes, too short for " + std::to_string(records) + " records of " +
           std::to_string(size) + " bytes");
  };
  check_length(kPlayerFile, kPlayerCount, kPlayerRecordSize);
  check_length(kCityInfoFile, kCityCount, kCityRecordSize);
  int c = 0;
  for (const CityRecord& city : ReadAllCities()) {
    ++c;
    bool good = IsValidOwner(city.Owner) && IsValidHolder(city.CommPostHolder);
    for (int32_t holder : city.BaseHolder) good = good && IsValidHolder(holder);
    if (!good)
      Fail(
          std::string(kCityInfoFile) + ": city " + std::to_string(c) +
          " has a holder or owner code that names nobody; the file is damaged");
  }
}

void AppendNews(const std::string& text) {
  platform::IoResult result = platform::AppendTextLine(kNewsFile, text);
  if (!result.ok()) Fail(result.message);
}

}  // namespace morv::game
