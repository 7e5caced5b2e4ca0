// The game: one run is one visit of one player. RunGame starts the door,
// logs the caller in and runs the command loop until the visit ends; every
// end leaves through the door's LeaveDoor.
#ifndef MORV_GAME_GAME_H_
#define MORV_GAME_GAME_H_

#include <string>

#include "common/game_files.h"
#include "door/door.h"
#include "game/game_state.h"

namespace morv::game {

class Game {
 public:
  explicit Game(door::Door& door) : door_(door) {}

  GameState state;

  // The visit from door start-up to its end; ends by throwing
  // door::ProgramEnd.
  [[noreturn]] void RunGame(const std::string& command_tail);

  // The steps of a visit, public for tests.
  void StartVisit();
  [[noreturn]] void CommandLoop();
  void CommandPass();
  void Dispatch(const std::string& command);
  [[noreturn]] void OnRunError(const door::RunError& error);

  // Player roster.
  void LoginPlayer();
  void ResetSearchMap();
  PlayerRecord ReadPlayer(int number);
  void WritePlayer(const PlayerRecord& player, int number);

  // Cities.
  void LoadCityList();
  void LoadCurrentCity();
  void SaveCurrentCity();
  CityRecord ReadCity(int number);
  void ComputeScore();
  void ClaimCityIfComplete();

  // Ends of a visit.
  [[noreturn]] void SaveAndLeave();
  [[noreturn]] void PlayerKilled();
  [[noreturn]] void GameWonAnnouncement();

  // Dialogs.
  void ClearMessageArea();
  void WaitForKey();
  void AskYesNo(const std::string& question);
  void AppendNews(const std::string& text);

  // Checks the data files before anything is written: a short or damaged
  // file stops the program with a message that names it.
  void CheckGameFiles();

 private:
  void RedrawScreen();
  void DrawStatusPanel();
  void ShowNews();
  void ShowUserDoc();
  void ToggleAnsi();
  void MaxOut();
  void QuitCommand();

  door::Door& door_;
};

}  // namespace morv::game

#endif  // MORV_GAME_GAME_H_
