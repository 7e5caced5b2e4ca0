// The daily food: on a player's first visit of each calendar day his
// supply train brings the food per day of morv.cfg (line 6).
//
// The date of each slot's last allowance is kept in morvfood.dat beside
// player.dat: 50 records of 39 bytes, record n for slot n, no header:
//
//   offset width field
//        0     4 Day    day number (days since 1970-01-01) of the last
//                       allowance, 32-bit signed little-endian; 0 never
//        4    35 Name   the slot's player name as it stood then
//
// A slot whose name differs from the player's is a new player there: his
// starting food is that day's food. The game creates the file when it is
// missing; morvcfg removes it with every new game.
#ifndef MORV_GAME_DAILY_FOOD_H_
#define MORV_GAME_DAILY_FOOD_H_

#include <cstdint>
#include <string>

#include "game/game.h"

namespace morv::game {

inline constexpr int kDailyFoodRecordSize = 39;

struct DailyFoodRecord {
  int32_t Day = 0;
  std::string Name = std::string(35, ' ');
};

// Gives the logged-in player today's food when he has not had it yet, and
// says so; saves him.
void DailyFood(Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_DAILY_FOOD_H_
