// The visit: start-up, title and music question, log-in, the news, and the
// command loop with its per-turn checks and its dispatch table; the ends of
// a visit and the handler of run-time errors.
#include "game/run_game.h"

#include <optional>
#include <stdexcept>

#include "common/basic_number.h"
#include "common/text.h"
#include "game/assault.h"
#include "game/battle.h"
#include "game/city_cache.h"
#include "game/daily_food.h"
#include "game/dialogs.h"
#include "game/endgame.h"
#include "game/forces.h"
#include "game/game_screen.h"
#include "game/hunt.h"
#include "game/login.h"
#include "game/records.h"
#include "game/search_map.h"
#include "game/spies.h"
#include "game/travel.h"

namespace morv::game {
namespace {

void ShowNews(Game& game) {
  game.door.ClearScreen();
  ShowGameFile(game, kNewsFile, AnsiVariant::kNo, Paging::kOn, KeyAtEnd::kYes);
}

void ShowUserDoc(Game& game) {
  game.door.ClearScreen();
  ShowGameFile(game, "morvuser.doc", AnsiVariant::kNo, Paging::kOn,
               KeyAtEnd::kYes);
}

void QuitCommand(Game& game) {
  ClearMessageArea(game);
  if (AskYesNo(game, "Are you sure you want to quit?")) {
    game.state.Leaving = 1;
    SaveAndLeave(game);
  }
}

void ToggleAnsi(Game& game) {
  if (game.door.state.Call.AnsiEnabled == 1) {
    game.door.state.Call.AnsiEnabled = 0;
    return;
  }
  game.door.state.Call.AnsiEnabled = 1;
  RedrawScreen(game);
}

// A testing aid for the sysop at the console; a remote caller gets nothing.
void MaxOut(Game& game) {
  if (game.door.state.Call.ConnectSpeed != 1) return;
  game.state.Player.Food = 100;
  game.state.Player.Troops = 1000;
  game.state.Player.Commandos = 1000;
}

void HuntCommand(Game& game) {
  game.state.EncounterMode = 0;
  Hunt(game);
}

void TravelCommand(Game& game) {
  TravelMenu(game);
  // The road list's last row lies below the message area, which the next
  // pass clears: blank it here.
  if (game.door.state.Call.AnsiEnabled != 0) {
    game.door.MoveCursor(21, 2);
    game.door.PrintText(std::string(76, ' '), 0, 0, 1);
  }
  ShowCityMap(game);
  DrawStatusPanel(game);
}

void ScoreboardCommand(Game& game) {
  SaveCityAndComputeScore(game);
  ShowScoreboard(game);
}

void CacheCommand(Game& game) {
  CacheMenu(game);
  ClearMessageArea(game);
}

struct CommandEntry {
  char key;
  void (*run)(Game&);
  bool redraw;  // the full-screen display is drawn again afterwards
};

constexpr CommandEntry kCommands[] = {
    {'P', SetPlatoon, false},        {'N', ShowNews, true},
    {'V', ViewUsMaps, true},         {'Q', QuitCommand, false},
    {'L', ShowCityMap, false},       {'?', ShowHelp, true},
    {'X', TravelCommand, false},     {'H', HuntCommand, false},
    {'I', ShowForcesInfo, false},    {'S', SearchOrAssault, false},
    {'A', SearchOrAssault, false},   {'C', ListControlledCities, false},
    {'R', ScoreboardCommand, false}, {'U', CacheCommand, false},
    {'D', ShowUserDoc, true},        {'=', SpyMission, true},
    {'*', ToggleAnsi, false},        {'M', MaxOut, false},
};

}  // namespace

void Dispatch(Game& game, const std::string& command) {
  if (command.size() != 1) return;
  for (const CommandEntry& entry : kCommands) {
    if (entry.key != command[0]) continue;
    entry.run(game);
    if (entry.redraw) RedrawScreen(game);
    return;
  }
}

void StartVisit(Game& game) {
  door::Door& door = game.door;
  door::DoorState& d = door.state;
  GameState& s = game.state;
  d.RaiseOnCarrierLoss = 1;
  d.ProgramName = "Morvane";
  d.ProgramVersion = "6.0";
  door.ClearScreen();
  // Lines 5 and 6 (starting food, food per day) reach the players through
  // the records that morvcfg writes; only the scoreboard path is kept.
  s.ScoreboardPath =
      d.ConfigurationLines.size() >= 7 ? d.ConfigurationLines[6] : "";
  // The game's files are checked while the caller reads the title, before
  // anything of his is read or written.
  door.AtFirstWait([&game] { CheckGameFiles(game); });
  d.ClosingLine1 = "Now sending ya back to:";
  d.ClosingLine2 = d.BoardName;
  if (Trim(d.Call.Caller.UserName).empty()) {
    door.RunFirstWaitWork();
    door.LeaveDoor();
  }
  s.DefaultCommand = "S";

  door.BlankLines(4);
  std::string presents = "Kerrow Enterprises is proud to present:";
  door.CenterNext(presents);
  door.PrintText(presents, 0, 1, 9);
  door.BlankLines(2);
  std::string title = "The Morvane";
  door.CenterNext(title);
  door.PrintText(title, 0, 1, 12);
  door.BlankLines(2);
  door.BlankLines(4);
  PressAnyKey(game);
  // A key typed ahead answers the title without a wait.
  door.RunFirstWaitWork();
  door.ClearScreen();

  door.PlayMusic("L8AAB", 1);
  s.MusicOn =
      AskYesNo(game, "I just played some music, did you hear it?") ? 1 : 0;
  if (s.MusicOn == 1 && AskYesNo(game, "Would you like to turn off the music?"))
    s.MusicOn = 0;

  door.ClearScreen();
  // The city list was read by the check of the game's files above.
  s.CacheFoodLimit = 50;
  s.CacheFuelLimit = 1000;
  LoginPlayer(game);
  // The day's food and a fresh search map go into the record with one save.
  bool changed = DailyFood(game);
  if (s.Player.SearchMap.empty() || s.Player.SearchMap[0] != '@') {
    s.Player.SearchMap = FreshSearchMap();
    changed = true;
  }
  if (changed) SavePlayer(game);
  // The news is shown as the open that put the log-in in read it.
  const std::string news = AppendNewsAndRead(
      game, "At " + door.clock().Now().TimeText() + " " +
                TrimRight(s.Player.Name) + " logged into the game...");
  door.ShowFileText(news, static_cast<int>(Paging::kOn),
                    static_cast<int>(KeyAtEnd::kYes));
  // The current city and the score come from one read of every city, made
  // after the news has waited for its key: the city is as fresh as the
  // first prompt's per-turn read would make it, which it stands in for.
  ComputeScore(game);
  s.Player.Score = RoundHalfEven(s.ComputedScore);
  NameCurrentOwner(game);
  s.CityShown = s.City;
  BuildMapRows(game);
  door.ClearScreen();
  if (d.Call.AnsiEnabled == 1) RedrawScreen(game);
}

void ClaimCityIfComplete(Game& game) {
  GameState& s = game.state;
  auto holds_all = [&s] {
    for (int32_t holder : s.City.BaseHolder)
      if (holder != s.PlayerNumber) return false;
    return s.City.CommPostHolder == s.PlayerNumber;
  };
  if (!holds_all()) return;
  // Another node may have taken a base or the post since the record was
  // read: the claim is made on the record as the file holds it.
  SaveCurrentCity(game);
  if (!holds_all()) return;
  s.City.Owner = s.PlayerNumber;
  s.OwnerName = s.Player.Name;
  SaveCurrentCity(game);
  AppendNews(game, TrimRight(s.Player.Name) + " has taken the whole city of " +
                       s.Cities.CityName(s.Player.CityNumber) + "!");
  DrawStatusPanel(game);
}

void TakeInCurrentCity(Game& game) {
  GameState& s = game.state;
  SaveCurrentCity(game);
  if (s.City == s.CityShown) return;
  s.CityShown = s.City;
  NameCurrentOwner(game);
  BuildMapRows(game);
  if (game.door.state.Call.AnsiEnabled != 0) {
    DrawStatusPanel(game);
    ShowCityMap(game);
  }
}

void CommandPass(Game& game, bool city_just_read) {
  door::Door& door = game.door;
  door::DoorState& d = door.state;
  GameState& s = game.state;
  if (!city_just_read) TakeInCurrentCity(game);
  if (s.City.Owner != s.PlayerNumber) ClaimCityIfComplete(game);
  if (s.ControlledCities > 19 && s.Player.HqCity == 0) MessengerEvent(game);
  if (s.ControlledCities > 19 && s.Player.CityNumber == s.Player.HqCity)
    HqArrival(game);
  if (s.Player.Troops < 1 || s.Player.Commandos < 1) PlayerKilled(game);
  if (s.Player.Food < 1) {
    ClearMessageArea(game);
    Say(game, "Game is over for today!", 15);
    const int32_t per_day = FoodPerDay(game);
    if (per_day >= 1) {
      door.MoveCursor(18, 2);
      Say(game,
          "Your supply train brings " +
              NumberText(static_cast<float>(per_day)) +
              " points of food after midnight.",
          10);
    }
    door.Pause(10);
    s.Leaving = 1;
    SaveAndLeave(game);
  }
  ClearMessageArea(game);
  if (d.Call.AnsiEnabled == 0)
    Say(game,
        "You are in the city of " + s.Cities.CityName(s.Player.CityNumber), 10);
  if (s.City.CommPostHolder != s.PlayerNumber)
    Say(game, "Press 's' to search for the communication post.", 13);
  else
    Say(game, "Press 'h' to hunt for more troops or supplies.", 13);

  std::string prompt;
  if (d.Call.AnsiEnabled != 0) {
    door.MoveCursor(18, 2);
    prompt = "Enter a command [a,c,d,h,n,p,q,r,s,u,v,x,=,?]: <" +
             s.DefaultCommand + ">";
  } else {
    prompt = "Enter a command [a,c,d,h,i,l,n,p,q,r,s,u,v,x,=,?]: <" +
             s.DefaultCommand + ">";
  }
  std::string command = Trim(
      door.InputLine(prompt, 12, door::InputMode().OneKey().Upper().NoEcho()));
  if (command.empty()) command = s.DefaultCommand;
  s.DefaultCommand = command;
  Dispatch(game, command);
}

void CommandLoop(Game& game, bool city_just_read) {
  CommandPass(game, city_just_read);
  for (;;) CommandPass(game);
}

void SaveAndLeave(Game& game) {
  GameState& s = game.state;
  BringForcesOutHome(game);
  if (s.City.Owner == s.PlayerNumber)
    s.Player.SearchMap = PadRight("x", kSearchMapWidth);
  SaveCityAndComputeScore(game);
  if (s.Player.Troops == -1) s.ComputedScore = 0;
  s.Player.Score = RoundHalfEven(s.ComputedScore);
  SavePlayer(game);
  ShowScoreboard(game);
  game.door.LeaveDoor();
}

void OnRunError(Game& game, const door::RunError& error) {
  door::Door& door = game.door;
  GameState& s = game.state;
  // A failed file operation is reported; the hand-off after a lost call
  // has nothing to report. Before log-in nothing has been written, and a
  // bad data file stops the program at once.
  if (error.code() != door::kCallAbortedError) {
    if (s.PlayerNumber == 0) door.StartupFailure(error.what());
    door.PrintText("Error: " + std::string(error.what()), 1, 1, 12);
    door.KeepMessage(error.what());
  }
  if (s.PlayerNumber != 0) {
    // Forces away on a patrol, search or assault come home before the save.
    BringForcesOutHome(game);
    try {
      SaveCityAndComputeScore(game);
      s.Player.Score = RoundHalfEven(s.ComputedScore);
      SavePlayer(game);
    } catch (const door::RunError& again) {
      door.PrintText("Error: " + std::string(again.what()), 1, 1, 12);
      door.KeepMessage(again.what());
    }
  }
  door.LeaveDoor();
}

namespace {

// What the error handler does at the end of a call, and a second abort
// while it saves: the record is as saved, and the call ends.
[[noreturn]] void EndAbortedVisit(Game& game, const door::RunError& error) {
  try {
    OnRunError(game, error);
  } catch (const door::RunError&) {
    game.door.state.RaiseOnCarrierLoss = 0;
    game.door.LeaveDoor();
  }
}

}  // namespace

void Game::RunGame(const std::string& command_tail) {
  door.DoorStartup(command_tail);
  // A lost call is handled where the door finds it: the player is saved
  // and the program ends from there, with nothing thrown.
  door.OnCallLost([this] {
    EndAbortedVisit(*this,
                    door::RunError(door::kCallAbortedError, "call aborted"));
  });
  // Any failure of the program ends the visit through the error handler,
  // which saves what a logged-in player has.
  std::optional<door::RunError> failure;
  try {
    StartVisit(*this);
    // The log-in has just read the current city for the first prompt.
    CommandLoop(*this, true);
  } catch (const door::RunError& error) {
    failure = error;
  } catch (const std::exception& error) {
    // A failure in the handler's own save is not handled again.
    if (door.HandlingLostCall()) throw;
    failure = door::RunError(1, error.what());
  }
  EndAbortedVisit(*this, *failure);
}

}  // namespace morv::game
