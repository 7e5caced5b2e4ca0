// GameState: the game's variables for the whole visit of one player.
#ifndef MORV_GAME_GAME_STATE_H_
#define MORV_GAME_GAME_STATE_H_

#include <array>
#include <cstdint>
#include <string>

#include "common/city_list.h"
#include "common/city_record.h"
#include "common/player_record.h"

namespace morv::game {

struct GameState {
  PlayerRecord Player;   // the logged-in player, written back at set points
  int PlayerNumber = 0;  // record number of Player, 0 until log-in
  int NewPlayer = 0;     // 1 when this visit claimed a free slot for him
  CityRecord City;       // the current city's record as last read
  // The two records as this visit last read or wrote them: a save writes
  // only the fields that changed since (SavePlayer, SaveCurrentCity).
  PlayerRecord PlayerBase;
  CityRecord CityBase;
  // The current city as the panel and the map last showed it.
  CityRecord CityShown;
  std::string OwnerName;  // shown as the owner of the current city
  std::string DefaultCommand = "S";
  int MusicOn = 0;
  int ControlledCities = 0;  // as last counted in this visit
  float ComputedScore = 0;
  int Leaving = 0;  // 1 once the visit is ending
  std::string ScoreboardPath;
  int CacheFoodLimit = 50;
  int CacheFuelLimit = 1000;
  int64_t TroopsSent = 0;     // the forces out on a patrol, search or
  int64_t CommandosSent = 0;  // assault; always whole numbers
  int EncounterMode = 0;      // 0 hunt, 1 search, 2 assault, 3 on the road
  int BattleResult = 2;       // 1 won, 0 lost, 2 no battle
  CityList Cities;            // the roads of cities.dat

  // The search map as shown: ten rows of ten 5-character cells, row Y of
  // the grid in MapRows[Y - 1]; the sector being searched or marked.
  std::array<std::string, 10> MapRows;
  int MapX = 0;
  int MapY = 0;
  std::string MapCell;

  // Field operations: battles, the platoon, patrols and assaults.
  int64_t DefenderTroops = 0;  // the enemies of the current battle
  int64_t AttackStrength = 0;  // troops + 5 x commandos of that battle
  int PlatoonSet = 0;          // 1 once a platoon is designated this visit
  int64_t PlatoonTroops = 0;
  int64_t PlatoonCommandos = 0;
  int FormerHolder = 0;  // holder of a base before it was taken
  // 1 while TroopsSent and CommandosSent are away from home: every save on
  // the way out of a visit brings them home first.
  int ForcesOut = 0;
};

}  // namespace morv::game

#endif  // MORV_GAME_GAME_STATE_H_
