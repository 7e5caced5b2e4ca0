// The daily food: on a player's first visit of each calendar day his
// supply train brings the food per day of morv.cfg (line 6). The date of
// each slot's last allowance is kept in morvfood.dat
// (records/daily_food_file.h). A player who joins in this visit has his
// starting food for that day; a player who played before his slot had a
// date gets the day's food.
#ifndef MORV_GAME_DAILY_FOOD_H_
#define MORV_GAME_DAILY_FOOD_H_

#include "game/game.h"

namespace morv::game {

// Gives the logged-in player today's food when he has not had it yet, and
// says so: true when his food changed, which the caller then saves.
bool DailyFood(Game& game);

// The food per day of morv.cfg; below 1, none comes.
int32_t FoodPerDay(const Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_DAILY_FOOD_H_
