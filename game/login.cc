// Log-in: the first record that carries the caller's name or is free, and
// the game-won announcement when record 1 marks the game as over.
#include "game/login.h"

#include "common/text.h"
#include "game/dialogs.h"
#include "game/endgame.h"
#include "game/records.h"

namespace morv::game {

void LoginPlayer(Game& game) {
  // Names are compared as stored, cut to the field's width, so a caller
  // with a long name finds his record again.
  const std::string stored_name =
      Trim(PadRight(game.door.state.UserName, kPlayerNameWidth));
  for (int n = 1; n <= kPlayerCount; ++n) {
    PlayerRecord player = ReadPlayer(n);
    std::string name = Trim(player.Name);
    if (name == stored_name) {
      Say(game, "Welcome back!", 10);
      AdoptPlayer(game, player, n);
      return;
    }
    if (name == "x") {
      player.Name = PadRight(game.door.state.UserName, kPlayerNameWidth);
      WritePlayer(player, n);
      AdoptPlayer(game, player, n);
      return;
    }
    if (name == "over") GameWonAnnouncement(game);
  }
  Say(game, "Sorry, all 50 spots are filled...let the SysOp know!", 11);
  game.door.LeaveDoor();
}

void ResetSearchMap(Game& game) {
  game.state.Player.SearchMap = FreshSearchMap();
  SavePlayer(game);
}

}  // namespace morv::game
