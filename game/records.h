// The game's data files: player.dat, cityinfo.dat, cities.dat and
// news.dat, each opened for one access and closed again. A save of the
// logged-in player or the current city writes only the fields this visit
// changed since it last read them, so another node's changes survive.
// Every failure is a door::RunError naming the file.
#ifndef MORV_GAME_RECORDS_H_
#define MORV_GAME_RECORDS_H_

#include <string>

#include "game/game.h"

namespace morv::game {

PlayerRecord ReadPlayer(int number);
// Writes a whole record (a new player's slot, another player's record).
void WritePlayer(const PlayerRecord& player, int number);
CityRecord ReadCity(int number);

// Writes the logged-in player's changes since the last read or save, and
// takes in whatever another writer changed in the other fields.
void SavePlayer(Game& game);
// Makes `player` the logged-in player as read from record `number`.
void AdoptPlayer(Game& game, const PlayerRecord& player, int number);

void LoadCityList(Game& game);
// Reads the current city into City and sets OwnerName by its owner code.
void LoadCurrentCity(Game& game);
// Writes the current city's changes since it was last read or saved.
void SaveCurrentCity(Game& game);
// Reads the current city again, dropping unsaved changes.
void RereadCurrentCity(Game& game);

// Sets ComputedScore: 5 per Communication Post held, 50 per city owned,
// plus the commandos; reads the current city again.
void ComputeScore(Game& game);

// A short or damaged data file stops the visit with a message naming it,
// before anything is written.
void CheckGameFiles(Game& game);

void AppendNews(const std::string& text);

}  // namespace morv::game

#endif  // MORV_GAME_RECORDS_H_
