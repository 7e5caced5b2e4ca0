// The messenger, the headquarters, victory and death.
#include "game/endgame.h"

#include <algorithm>

#include "common/basic_number.h"
#include "common/game_files.h"
#include "common/text.h"
#include "door/door_exit.h"
#include "game/dialogs.h"
#include "game/game_screen.h"
#include "game/records.h"
#include "game/run_game.h"

namespace morv::game {
namespace {

constexpr char kGameOverMarker[] = "over";
constexpr int kWinnerBonus = 10000;

[[noreturn]] void Victory(Game& game) {
  door::Door& door = game.door;
  Say(game, "The Invaders HQ suddenly gets VERY quiet...", 15);
  door.Pause(5);
  door.ClearScreen();
  Say(game, "All of a sudden there's a huge explosion just as the last", 15);
  Say(game, "of your forces manage to dive for cover.  Guess what?", 15);
  Say(game, "You have WON -", 15);
  door.BlankLines(5);
  Say(game, "                             THE MORVANE!", 12);
  PressAnyKey(game);
  door.ClearScreen();
  game.state.Leaving = 1;
  ShowScoreboard(game);
  door.LeaveDoor();
}

}  // namespace

void MessengerEvent(Game& game) {
  door::Door& door = game.door;
  GameState& s = game.state;
  // Both draws and the save come first: a call lost while he speaks keeps
  // a headquarters with its forces.
  s.Player.HqCity = door.RandomNumber(1, 35);
  s.Player.HqForces = door.RandomNumber(1000, 2000);
  SavePlayer(game);
  door.ClearScreen();
  door.BlankLines(2);
  Say(game, "A dark messenger shows up at your camp one night...", 2);
  door.Pause(2);
  door.BlankLines(5);
  Say(game,
      "He whispers " + s.Cities.CityName(s.Player.HqCity) +
          " and then disappears in to the night's mist.",
      3);
  door.BlankLines(4);
  Say(game, "Gather as many forces as you can and venture to this city...", 3);
  Say(game, "The time has come to destroy the Invader's Stronghold!", 3);
}

void HqArrival(Game& game) {
  door::Door& door = game.door;
  GameState& s = game.state;
  ClearMessageArea(game);
  Say(game,
      "You have safely arrived in the HQ-City of " +
          s.Cities.CityName(s.Player.CityNumber) + ".",
      13);
  // In the full-screen display each line starts inside the frame.
  door.MoveCursor(18, 2);
  Say(game,
      "Your scouts report there are " +
          NumberText(static_cast<float>(s.Player.HqForces)) +
          " Invader forces here.",
      14);
  door.MoveCursor(19, 2);
  if (door.InputLine("Should we attack?", 14, door::InputMode().Upper()) != "Y")
    return;

  const int64_t strength = static_cast<int64_t>(s.Player.Troops) +
                           5 * static_cast<int64_t>(s.Player.Commandos);
  const bool won = strength >= s.Player.HqForces;
  // The outcome is in the files before anything is shown or waited for.
  if (won) {
    if (!RecordVictory(game)) GameWonAnnouncement(game);
  } else {
    s.Player.Troops = 0;
    SavePlayer(game);
  }
  door.ClearScreen();
  if (won) Victory(game);
  ShowGameFile(game, "loser.txt", AnsiVariant::kNo, Paging::kOn,
               KeyAtEnd::kYes);
  PressAnyKey(game);
}

bool GameIsWon(Game& game) {
  return Trim(ReadPlayer(game, 1).Name) == kGameOverMarker;
}

bool RecordVictory(Game& game) {
  GameState& s = game.state;
  ComputeScore(game);
  s.ComputedScore += kWinnerBonus;
  s.Player.Score = RoundHalfEven(s.ComputedScore);
  const std::string winner = s.Player.Name;

  PlayerRecord over = s.Player;
  over.Name = PadRight(kGameOverMarker, kPlayerNameWidth);
  bool already_won = false;
  UpdatePlayer(game, 1, [&](PlayerRecord& record) {
    already_won = Trim(record.Name) == kGameOverMarker;
    if (already_won) return false;
    record = over;
    return true;
  });
  if (already_won) return false;

  UpdatePlayer(game, 2, [&](PlayerRecord& record) {
    record.Name = PadRight(winner, kPlayerNameWidth);
    return true;
  });
  // The winner's own record stays as last saved: nothing of this visit is
  // left to write there.
  s.PlayerBase = s.Player;
  return true;
}

void GameWonAnnouncement(Game& game) {
  std::string name = Trim(ReadPlayer(game, 2).Name);
  door::Door& door = game.door;
  Say(game, "Well, it would seem " + name + " has beaten the Invaders!", 12);
  door.BlankLines(2);
  Say(game,
      "Congrats to " + name + "'s incredible intellect, charisma, and LUCK!",
      12);
  door.BlankLines(2);
  Say(game, "Please contact this BBS's SysOp to restart the game...", 12);
  door.BlankLines(2);
  Say(game,
      "Thanks for playing, hope you have better fortune in the next round of-",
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
  if (game.door.state.Call.AnsiEnabled != 0)
    ShowGameFile(game, "dead", AnsiVariant::kYes, Paging::kOff, KeyAtEnd::kYes);
  game.door.PlayMusic(
      "<<<E E L10E L4E N20 L10N19 L4N19 L10N17 L4N17 L10N16 L4N17>>>",
      s.MusicOn);
  game.door.ClearScreen();
  AppendNews(game, game.door.DoorCommand("rtrim", s.Player.Name) +
                       " has blown it and been killed!");
  static constexpr const char* kLines[] = {
      "Sorry, but you seem to have lost all your forces...",
      "",
      "This means you have no one to protect you as the Invaders sneak into "
      "camp "
      "and   grab you!",
      "",
      "",
      "Perhaps if you call tomorrow the Invaders will have let you go, but "
      "only "
      "after",
      "forcing you to start all over....HAVE A NICE DAY AND THANKS FOR "
      "PLAYING!",
  };
  for (const char* line : kLines) Say(game, line, 1);
  PressAnyKey(game);
  s.Player.Troops = -1;
  s.Player.SearchMap = PadRight("x", kSearchMapWidth);
  s.Leaving = 1;
  SaveAndLeave(game);
}

}  // namespace morv::game
