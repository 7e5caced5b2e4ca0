// The game: one run is one visit of one player. The game holds the door
// and its own state; every area of play is a family of free functions
// taking the game (hunt.h, battle.h, search_map.h, ...).
#ifndef MORV_GAME_GAME_H_
#define MORV_GAME_GAME_H_

#include <string>

#include "common/game_files.h"
#include "door/door.h"
#include "game/game_state.h"

namespace morv::game {

struct Game {
  explicit Game(door::Door& door) : door(door) {}

  // The visit from door start-up to its end; ends by throwing
  // door::ProgramEnd.
  [[noreturn]] void RunGame(const std::string& command_tail);

  door::Door& door;
  GameState state;
};

}  // namespace morv::game

#endif  // MORV_GAME_GAME_H_
