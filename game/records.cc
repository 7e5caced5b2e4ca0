// The game's data files; saves merge this visit's changes into the records
// as the file holds them.
#include "game/records.h"

#include <vector>

#include "common/basic_number.h"
#include "common/text.h"

namespace morv::game {
namespace {

// The one place where a failure of the game's files becomes the visit's
// run-time error.
void Check(bool ok, const std::string& err) {
  if (!ok) throw door::RunError(1, err);
}

int CurrentCityNumber(const Game& game) {
  int number = game.state.Player.CityNumber;
  if (number < 1 || number > kCityCount)
    Check(false, std::string(kPlayerFile) + ": the player's city number " +
                     std::to_string(number) +
                     " is not a city; the file is damaged");
  return number;
}

std::vector<CityRecord> ReadAllCities(Game& game) {
  std::vector<CityRecord> cities;
  std::string err;
  Check(game.files.cities.ReadAll(&cities, &err), err);
  return cities;
}

}  // namespace

PlayerRecord ReadPlayer(Game& game, int number) {
  PlayerRecord player;
  std::string err;
  Check(game.files.players.Read(number, &player, &err), err);
  return player;
}

void UpdateRoster(
    Game& game,
    const std::function<int(const records::PlayerFile::Run& roster,
                            PlayerRecord* changed)>& change,
    PlayerRecord* changed) {
  std::string err;
  Check(game.files.players.UpdateAll(change, changed, &err), err);
}

CityRecord ReadCity(Game& game, int number) {
  CityRecord city;
  std::string err;
  Check(game.files.cities.Read(number, &city, &err), err);
  return city;
}

void UpdatePlayer(Game& game, int number,
                  const std::function<bool(PlayerRecord&)>& change) {
  std::string err;
  Check(game.files.players.Update(number, change, &err), err);
}

void UpdateCity(Game& game, int number,
                const std::function<bool(CityRecord&)>& change) {
  std::string err;
  Check(game.files.cities.Update(number, change, &err), err);
}

void UpdateDailyFood(
    Game& game, int slot,
    const std::function<bool(records::DailyFoodRecord&)>& change) {
  std::string err;
  Check(game.files.daily_food.Update(slot, change, &err), err);
}

void SavePlayer(Game& game) {
  GameState& s = game.state;
  // Once the game is won, record 1 holds the marker and record 2 the
  // winner's name: a node still playing there writes neither. Record 1's
  // own save asks under the lock it writes under.
  if (s.PlayerNumber == 2 && Trim(ReadPlayer(game, 1).Name) == "over") return;
  std::string err;
  bool over = false;
  Check(game.files.players.MergeUnless(
            s.PlayerNumber, s.PlayerBase, &s.Player,
            [&](const PlayerRecord& file) {
              return s.PlayerNumber == 1 && Trim(file.Name) == "over";
            },
            &over, &err),
        err);
  if (!over) s.PlayerBase = s.Player;
}

void AdoptPlayer(Game& game, const PlayerRecord& player, int number) {
  game.state.Player = player;
  game.state.PlayerBase = player;
  game.state.PlayerNumber = number;
}

void LoadCityList(Game& game) {
  std::string err;
  Check(records::ReadCityList(game.files.dir, &game.state.Cities, &err), err);
}

void LoadCurrentCity(Game& game) {
  RereadCurrentCity(game);
  NameCurrentOwner(game);
  game.state.CityShown = game.state.City;
}

void NameCurrentOwner(Game& game) {
  GameState& s = game.state;
  int32_t owner = s.City.Owner;
  if (!IsValidOwner(owner))
    Check(false, std::string(kCityInfoFile) + ": city " +
                     std::to_string(s.Player.CityNumber) + " has owner code " +
                     std::to_string(owner) +
                     ", which names nobody; the file is damaged");
  if (owner == kInvaders) {
    s.OwnerName = "Invaders";
  } else if (owner == s.PlayerNumber) {
    s.OwnerName = s.Player.Name;
  } else if (owner == kNoOne) {
    s.OwnerName = "No one!";
  } else {
    // The owner's record is read into a buffer of its own, so that no
    // unsaved change of the logged-in player is lost.
    s.OwnerName = ReadPlayer(game, owner).Name;
  }
}

void SaveCurrentCity(Game& game) {
  GameState& s = game.state;
  int number = CurrentCityNumber(game);
  std::string err;
  Check(game.files.cities.MergeCounting(number, records::kCityCounterFields,
                                        s.CityBase, &s.City, &err),
        err);
  s.CityBase = s.City;
}

void RereadCurrentCity(Game& game) {
  game.state.City = ReadCity(game, CurrentCityNumber(game));
  game.state.CityBase = game.state.City;
}

namespace {

// The score by every city as `cities` holds them, and the current city taken
// from them as the file's copy.
void ScoreFrom(Game& game, const std::vector<CityRecord>& cities) {
  GameState& s = game.state;
  const int current = CurrentCityNumber(game);
  float score = 0;
  for (const CityRecord& city : cities) {
    if (city.CommPostHolder == s.PlayerNumber) score += 5;
    if (city.Owner == s.PlayerNumber) score += 50;
  }
  s.City = cities[static_cast<size_t>(current - 1)];
  s.CityBase = s.City;
  score += static_cast<float>(s.Player.Commandos);
  s.ComputedScore = score;
}

}  // namespace

void ComputeScore(Game& game) {
  GameState& s = game.state;
  s.ComputedScore = 0;
  if (s.PlayerNumber == 0) return;
  // One read of the whole file gives the current city too.
  ScoreFrom(game, ReadAllCities(game));
}

void SaveCityAndComputeScore(Game& game) {
  GameState& s = game.state;
  s.ComputedScore = 0;
  if (s.PlayerNumber == 0) return;
  const int number = CurrentCityNumber(game);
  std::vector<CityRecord> cities;
  std::string err;
  Check(game.files.cities.MergeCounting(number, records::kCityCounterFields,
                                        s.CityBase, &s.City, &err, &cities),
        err);
  ScoreFrom(game, cities);
}

void CheckGameFiles(Game& game) {
  std::string err;
  std::vector<CityRecord> cities;
  Check(game.files.Check(&game.state.Cities, &cities, &err), err);
  int c = 0;
  for (const CityRecord& city : cities) {
    ++c;
    bool good = IsValidOwner(city.Owner) && IsValidHolder(city.CommPostHolder);
    for (int32_t holder : city.BaseHolder) good = good && IsValidHolder(holder);
    if (!good)
      Check(false, std::string(kCityInfoFile) + ": city " + std::to_string(c) +
                       " has a holder or owner code that names nobody; the "
                       "file is damaged");
  }
}

void AppendNews(Game& game, const std::string& text) {
  std::string err;
  Check(game.files.news.Append(text, &err), err);
}

std::string AppendNewsAndRead(Game& game, const std::string& text) {
  std::string err;
  std::string news;
  Check(game.files.news.AppendAndRead(text, &news, &err), err);
  return news;
}

std::string GameFilePath(const Game& game, const std::string& name) {
  return game.files.dir.PathOf(name);
}

}  // namespace morv::game
