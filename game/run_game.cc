// The visit: start-up, title and music question, log-in, the news, and the
// command loop with its per-turn checks and its dispatch table; the ends of
// a visit and the handler of run-time errors.
#include <optional>
#include <stdexcept>

#include "common/basic_number.h"
#include "common/text.h"
#include "game/game.h"

namespace morv::game {
namespace {

struct CommandEntry {
  char key;
  void (Game::*run)();
  bool redraw;  // the full-screen display is drawn again afterwards
};

}  // namespace

void Game::ShowNews() {
  door_.ClearScreen();
  door_.ShowFile(kNewsFile, 0, 1, 1);
}

void Game::ShowUserDoc() {
  door_.ClearScreen();
  door_.ShowFile("morvuser.doc", 0, 1, 1);
}

void Game::QuitCommand() {
  ClearMessageArea();
  AskYesNo("Are you sure you want to quit?");
  if (door_.state.Reply == "Y") {
    state.Leaving = 1;
    SaveAndLeave();
  }
}

void Game::ToggleAnsi() {
  if (door_.state.AnsiEnabled == 1) {
    door_.state.AnsiEnabled = 0;
    return;
  }
  door_.state.AnsiEnabled = 1;
  RedrawScreen();
}

void Game::MaxOut() {
  state.Player.Food = 100;
  state.Player.Troops = 1000;
  state.Player.Commandos = 1000;
}

// The full-screen display of an ANSI caller: status panel and city map.
// Without it an ANSI caller sees the plain line-by-line display.
void Game::RedrawScreen() {}
void Game::DrawStatusPanel() {}

void Game::Dispatch(const std::string& command) {
  static constexpr CommandEntry kCommands[] = {
      {'N', &Game::ShowNews, true},     {'Q', &Game::QuitCommand, false},
      {'D', &Game::ShowUserDoc, true},  {'*', &Game::ToggleAnsi, false},
      {'M', &Game::MaxOut, false},
  };
  if (command.size() != 1) return;
  for (const CommandEntry& entry : kCommands) {
    if (entry.key != command[0]) continue;
    (this->*entry.run)();
    if (entry.redraw) RedrawScreen();
    return;
  }
}

void Game::StartVisit() {
  door::DoorState& d = door_.state;
  d.RaiseOnCarrierLoss = 1;
  d.ProgramName = "Morvane";
  d.ProgramVersion = "6.0";
  door_.ClearScreen();
  // Lines 5 and 6 (starting food, food per day) reach the players through
  // the records that morvcfg writes; only the scoreboard path is kept.
  state.ScoreboardPath = d.ConfigurationLines.size() >= 7 ? d.ConfigurationLines[6] : "";
  CheckGameFiles();
  d.ClosingLine1 = "Now sending ya back to:";
  d.ClosingLine2 = d.BoardName;
  if (Trim(d.UserName).empty()) door_.LeaveDoor();
  state.DefaultCommand = "S";

  door_.BlankLines(4);
  std::string presents = "Kerrow Enterprises is proud to present:";
  door_.CenterNext(presents);
  door_.PrintText(presents, 0, 1, 9);
  door_.BlankLines(2);
  std::string title = "The Morvane";
  door_.CenterNext(title);
  door_.PrintText(title, 0, 1, 12);
  door_.BlankLines(2);
  door_.BlankLines(4);
  d.CommandWord = "PRES";
  door_.DoorCommand();
  door_.ClearScreen();

  door_.PlayMusic("L8AAB", 1);
  AskYesNo("I just played some music, did you hear it?");
  state.MusicOn = d.Reply == "Y" ? 1 : 0;
  if (state.MusicOn == 1) {
    AskYesNo("Would you like to turn off the music?");
    if (d.Reply == "Y") state.MusicOn = 0;
  }

  door_.ClearScreen();
  LoadCityList();
  state.CacheFoodLimit = 50;
  state.CacheFuelLimit = 1000;
  LoginPlayer();
  if (state.Player.SearchMap.empty() || state.Player.SearchMap[0] != '@')
    ResetSearchMap();
  LoadCurrentCity();
  AppendNews("At " + door_.clock().Now().TimeText() + " " +
             TrimRight(state.Player.Name) + " logged into the game...");
  ComputeScore();
  state.Player.Score = RoundHalfEven(state.ComputedScore);
  door_.ShowFile(kNewsFile, 0, 1, 1);
  door_.ClearScreen();
  if (d.AnsiEnabled == 1) RedrawScreen();
}

void Game::CommandPass() {
  door::DoorState& d = door_.state;
  if (state.City.Owner != state.PlayerNumber) ClaimCityIfComplete();
  if (state.Player.Troops < 1 || state.Player.Commandos < 1) PlayerKilled();
  if (state.Player.Food < 1) {
    ClearMessageArea();
    door_.PrintText("Game is over for today!", 0, 1, 15);
    door_.Pause(10);
    state.Leaving = 1;
    SaveAndLeave();
  }
  ClearMessageArea();
  if (d.AnsiEnabled == 0)
    door_.PrintText("You are in the city of " +
                        state.Cities.CityName(state.Player.CityNumber),
                    0, 1, 10);
  if (state.City.CommPostHolder != state.PlayerNumber)
    door_.PrintText("Press 's' to search for the communication post.", 0, 1, 13);
  else
    door_.PrintText("Press 'h' to hunt for more troops or supplies.", 0, 1, 13);

  d.UpperCaseInput = 1;
  d.EchoOff = 1;
  std::string prompt;
  if (d.AnsiEnabled != 0) {
    door_.MoveCursor(18, 2);
    prompt = "Enter a command [a,c,d,h,n,p,q,r,s,u,v,x,=,?]: <" +
             state.DefaultCommand + ">";
  } else {
    prompt = "Enter a command [a,c,d,h,i,l,n,p,q,r,s,u,v,x,=,?]: <" +
             state.DefaultCommand + ">";
  }
  door_.InputLine(prompt, 0, d.OneKeyInput, 12);
  d.UpperCaseInput = 0;
  d.EchoOff = 0;

  std::string command = Trim(d.Reply);
  if (command.empty()) command = state.DefaultCommand;
  state.DefaultCommand = command;
  Dispatch(command);
}

void Game::CommandLoop() {
  for (;;) CommandPass();
}

void Game::SaveAndLeave() {
  if (state.City.Owner == state.PlayerNumber)
    state.Player.SearchMap = PadRight("x", kSearchMapWidth);
  SaveCurrentCity();
  ComputeScore();
  if (state.Player.Troops == -1) state.ComputedScore = 0;
  state.Player.Score = RoundHalfEven(state.ComputedScore);
  WritePlayer(state.Player, state.PlayerNumber);
  door_.LeaveDoor();
}

void Game::PlayerKilled() {
  if (door_.state.AnsiEnabled != 0) door_.ShowFile("dead", 1, 0, 1);
  door_.PlayMusic("<<<E E L10E L4E N20 L10N19 L4N19 L10N17 L4N17 L10N16 L4N17>>>",
                  state.MusicOn);
  door_.ClearScreen();
  door_.state.CommandWord = "rtrim";
  door_.state.CommandArg = state.Player.Name;
  door_.DoorCommand();
  AppendNews(door_.state.CommandResult + " has blown it and been killed!");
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
  for (const char* line : kLines) door_.PrintText(line, 0, 1, 1);
  door_.state.CommandWord = "PRES";
  door_.DoorCommand();
  state.Player.Troops = -1;
  state.Player.SearchMap = PadRight("x", kSearchMapWidth);
  state.Leaving = 1;
  SaveAndLeave();
}

void Game::OnRunError(const door::RunError& error) {
  // A failed file operation is reported; the hand-off after a lost call
  // has nothing to report. Before log-in nothing has been written, and a
  // bad data file stops the program at once.
  if (error.code() != door::kCallAbortedError) {
    if (state.PlayerNumber == 0) door_.StartupFailure(error.what());
    door_.PrintText("Error: " + std::string(error.what()), 1, 1, 12);
    door_.KeepMessage(error.what());
  }
  if (state.PlayerNumber != 0) {
    try {
      SaveCurrentCity();
      ComputeScore();
      state.Player.Score = RoundHalfEven(state.ComputedScore);
      WritePlayer(state.Player, state.PlayerNumber);
    } catch (const door::RunError& again) {
      door_.PrintText("Error: " + std::string(again.what()), 1, 1, 12);
      door_.KeepMessage(again.what());
    }
  }
  door_.LeaveDoor();
}

void Game::RunGame(const std::string& command_tail) {
  door_.DoorStartup(command_tail);
  // Any failure of the program ends the visit through the error handler,
  // which saves what a logged-in player has.
  std::optional<door::RunError> failure;
  try {
    StartVisit();
    CommandLoop();
  } catch (const door::RunError& error) {
    failure = error;
  } catch (const std::exception& error) {
    failure = door::RunError(1, error.what());
  }
  try {
    OnRunError(*failure);
  } catch (const door::RunError&) {
    // A second abort while saving: the record is as saved; end the call.
    door_.state.RaiseOnCarrierLoss = 0;
    door_.LeaveDoor();
  }
}

}  // namespace morv::game
