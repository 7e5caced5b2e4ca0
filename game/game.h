// The game: one run is one visit of one player. The game holds the door,
// the files of its game directory and its own state; every area of play is
// a family of free functions taking the game (hunt.h, battle.h, ...).
#ifndef MORV_GAME_GAME_H_
#define MORV_GAME_GAME_H_

#include <string>

#include "common/game_files.h"
#include "door/door.h"
#include "game/game_state.h"
#include "records/game_files.h"

namespace morv::game {

struct Game {
  // `directory` is the game's: "." for the working directory, where the
  // BBS starts the door.
  Game(door::Door& door, const std::string& directory)
      : door(door), files(records::GameDir(directory)) {}

  // The visit from door start-up to its end; ends by throwing
  // door::ProgramEnd.
  [[noreturn]] void RunGame(const std::string& command_tail);

  door::Door& door;
  records::GameFiles files;
  GameState state;
};

}  // namespace morv::game

#endif  // MORV_GAME_GAME_H_
