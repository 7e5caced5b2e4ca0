// The visit: start-up, the command loop with its per-turn checks and its
// dispatch table, the normal end and the handler of run-time errors.
#ifndef MORV_GAME_RUN_GAME_H_
#define MORV_GAME_RUN_GAME_H_

#include <string>

#include "door/door_exit.h"
#include "game/game.h"

namespace morv::game {

// Title, music question, log-in and news, up to the first prompt; the
// current city is read last of all.
void StartVisit(Game& game);
// The passes, for ever; `city_just_read` is the first pass's.
[[noreturn]] void CommandLoop(Game& game, bool city_just_read = false);
// One pass: the per-turn checks, one command read and dispatched. With
// `city_just_read`, the current city was read from the file right before
// the pass, with nothing between, and is not read again for it.
void CommandPass(Game& game, bool city_just_read = false);
// The current city as the file holds it now (one record, this visit's
// changes saved into it); where it differs from the city last shown, the
// owner, the map's marks and, in the full-screen display, the panel and
// the map are drawn again.
void TakeInCurrentCity(Game& game);
void Dispatch(Game& game, const std::string& command);
// The per-turn claim of a city whose bases and post are all the player's.
void ClaimCityIfComplete(Game& game);
// Saves the player and the city, shows the scoreboard, leaves.
[[noreturn]] void SaveAndLeave(Game& game);
// Saves what a logged-in player has and ends the visit.
[[noreturn]] void OnRunError(Game& game, const door::RunError& error);

}  // namespace morv::game

#endif  // MORV_GAME_RUN_GAME_H_
