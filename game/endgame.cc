// The messenger, the headquarters, victory and death.
#include "game/endgame.h"

#include "common/text.h"
#include "game/dialogs.h"
#include "game/records.h"
#include "game/run_game.h"

namespace morv::game {

void MessengerEvent(Game&) {}

void HqArrival(Game&) {}

void GameWonAnnouncement(Game& game) {
  std::string name = Trim(ReadPlayer(2).Name);
  door::Door& door = game.door;
  Say(game, "Well, it would seem " + name + " has beaten the Invaders!", 12);
  door.BlankLines(2);
  Say(game, "Congrats to " + name + "'s incredible intellect, charisma, and LUCK!", 12);
  door.BlankLines(2);
  Say(game, "Please contact this BBS's SysOp to restart the game...", 12);
  door.BlankLines(2);
  Say(game, "Thanks for playing, hope you have better fortune in the next round of-",
      12);
  door.BlankLines(4);
  Say(game, "                             THE MORVANE", 11);
  door.BlankLines(5);
  PressAnyKey(game);
  door.ClearScreen();
  door.LeaveDoor();
}

void PlayerKilled(Game& game) {
  GameState& s = game.state;
  if (game.door.state.AnsiEnabled != 0)
    ShowGameFile(game, "dead", AnsiVariant::kYes, Paging::kOff, KeyAtEnd::kYes);
  game.door.PlayMusic("<<<E E L10E L4E N20 L10N19 L4N19 L10N17 L4N17 L10N16 L4N17>>>",
                      s.MusicOn);
  game.door.ClearScreen();
  AppendNews(RunDoorCommand(game, "rtrim", s.Player.Name) +
             " has blown it and been killed!");
  static constexpr const char* kLines[] = {
      "Sorry, but you seem to have lost all your forces...",
      "",
      "This means you have no one to protect you as the Invaders sneak into camp "
      "and   grab you!",
      "",
      "",
      "Perhaps if you call tomorrow the Invaders will have let you go, but only "
      "after",
      "forcing you to start all over....HAVE A NICE DAY AND THANKS FOR PLAYING!",
  };
  for (const char* line : kLines) Say(game, line, 1);
  PressAnyKey(game);
  s.Player.Troops = -1;
  s.Player.SearchMap = PadRight("x", kSearchMapWidth);
  s.Leaving = 1;
  SaveAndLeave(game);
}

}  // namespace morv::game
