// The game's data files as the visit uses them, through the records library
// of its game directory (game.files): player.dat and cityinfo.dat kept open
// for the visit, cities.dat, news.dat and morvfood.dat. A save of the
// logged-in player or the current city writes only the fields this visit
// changed since it last read them, so another node's changes survive.
// Every failure is a door::RunError naming the file.
#ifndef MORV_GAME_RECORDS_H_
#define MORV_GAME_RECORDS_H_

#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "records/daily_food_file.h"

namespace morv::game {

PlayerRecord ReadPlayer(Game& game, int number);
// Every record of player.dat under one write lock: `change` looks through
// them as the file holds them (`roster.Get`) and returns the number of the
// one it changed, put in `*changed`, whose changed fields are written, or
// 0.
void UpdateRoster(
    Game& game,
    const std::function<int(const records::PlayerFile::Run& roster,
                            PlayerRecord* changed)>& change,
    PlayerRecord* changed);
CityRecord ReadCity(Game& game, int number);

// Changes record `number` under its lock: `change` gets the record as the
// file holds it and returns true to keep its changes, of which only the
// changed fields are written. Another node's write never falls between.
void UpdatePlayer(Game& game, int number,
                  const std::function<bool(PlayerRecord&)>& change);
void UpdateCity(Game& game, int number,
                const std::function<bool(CityRecord&)>& change);
// The same for slot `slot`'s date of the daily food.
void UpdateDailyFood(
    Game& game, int slot,
    const std::function<bool(records::DailyFoodRecord&)>& change);

// Writes the logged-in player's changes since the last read or save, and
// takes in whatever another writer changed in the other fields.
void SavePlayer(Game& game);
// Makes `player` the logged-in player as read from record `number`.
void AdoptPlayer(Game& game, const PlayerRecord& player, int number);

void LoadCityList(Game& game);
// Reads the current city into City (and CityShown, as the screen drawn
// next shows it) and sets OwnerName by its owner code.
void LoadCurrentCity(Game& game);
// Writes the current city's changes since it was last read or saved.
void SaveCurrentCity(Game& game);
// Sets OwnerName by the current city's owner code.
void NameCurrentOwner(Game& game);
// Reads the current city again, dropping unsaved changes.
void RereadCurrentCity(Game& game);

// Sets ComputedScore: 5 per Communication Post held, 50 per city owned,
// plus the commandos; the current city is read again by the same read.
void ComputeScore(Game& game);
// SaveCurrentCity and then ComputeScore, with one lock on the city file
// held from the save to the read of every city.
void SaveCityAndComputeScore(Game& game);

// A short or damaged data file stops the visit with a message naming it,
// before anything is written.
void CheckGameFiles(Game& game);

void AppendNews(Game& game, const std::string& text);
// AppendNews, returning the whole newspaper as it then stands.
std::string AppendNewsAndRead(Game& game, const std::string& text);

// Where a file shown to the caller (news.dat, the display files) lies in
// the game directory.
std::string GameFilePath(const Game& game, const std::string& name);

}  // namespace morv::game

#endif  // MORV_GAME_RECORDS_H_
