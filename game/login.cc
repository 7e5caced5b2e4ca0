// Log-in: the first record that carries the caller's name or is free, and
// the game-won announcement when record 1 marks the game as over.
#include "common/text.h"
#include "game/game.h"

namespace morv::game {

void Game::LoginPlayer() {
  // Names are compared as stored, cut to the field's width, so a caller
  // with a long name finds his record again.
  const std::string stored_name =
      Trim(PadRight(door_.state.UserName, kPlayerNameWidth));
  for (int n = 1; n <= kPlayerCount; ++n) {
    state.Player = ReadPlayer(n);
    std::string name = Trim(state.Player.Name);
    if (name == stored_name) {
      door_.PrintText("Welcome back!", 0, 1, 10);
      state.PlayerNumber = n;
      return;
    }
    if (name == "x") {
      state.Player.Name = PadRight(door_.state.UserName, kPlayerNameWidth);
      WritePlayer(state.Player, n);
      state.PlayerNumber = n;
      return;
    }
    if (name == "over") GameWonAnnouncement();
  }
  door_.PrintText("Sorry, all 50 spots are filled...let the SysOp know!", 0, 1, 11);
  door_.LeaveDoor();
}

void Game::ResetSearchMap() {
  state.Player.SearchMap = FreshSearchMap();
  WritePlayer(state.Player, state.PlayerNumber);
}

void Game::GameWonAnnouncement() {
  std::string name = Trim(ReadPlayer(2).Name);
  door_.PrintText("Well, it would seem " + name + " has beaten the Invaders!", 0, 1, 12);
  door_.BlankLines(2);
  door_.PrintText("Congrats to " + name + "'s incredible intellect, charisma, and LUCK!",
                  0, 1, 12);
  door_.BlankLines(2);
  door_.PrintText("Please contact this BBS's SysOp to restart the game...", 0, 1, 12);
  door_.BlankLines(2);
  door_.PrintText(
      "Thanks for playing, hope you have better fortune in the next round of-", 0, 1,
      12);
  door_.BlankLines(4);
  door_.PrintText("                             THE MORVANE", 0, 1, 11);
  door_.BlankLines(5);
  door_.state.CommandWord = "PRES";
  door_.DoorCommand();
  door_.ClearScreen();
  door_.LeaveDoor();
}

}  // namespace morv::game
