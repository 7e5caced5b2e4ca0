// The shared dialogs of the game.
#include "game/dialogs.h"

#include "common/text.h"
#include "game/records.h"

namespace morv::game {

void ClearMessageArea(Game& game) {
  if (game.door.state.AnsiEnabled == 0) return;
  for (int row = 17; row <= 20; ++row) {
    game.door.MoveCursor(int(row), 2);
    game.door.PrintText(std::string(76, ' '), 0, 0, 1);
  }
  game.door.MoveCursor(17, 2);
}

void WaitForKey(Game& game) {
  game.door.MoveCursor(20, 2);
  game.door.PrintText("             Hit any <KEY> to continue...", 0, 1, 13);
  // A one-key read keeps the keyboard limit, the time warnings and the
  // status line's clock; the key itself is thrown away.
  door::DoorState& d = game.door.state;
  int echo = d.EchoOff, newline = d.SuppressInputNewline;
  d.EchoOff = 1;
  d.SuppressInputNewline = 1;
  game.door.InputLine("", 0, d.OneKeyInput, 13);
  d.EchoOff = echo;
  d.SuppressInputNewline = newline;
}

void AskYesNo(Game& game, const std::string& question) {
  door::DoorState& d = game.door.state;
  d.EchoOff = 1;
  d.SuppressInputNewline = 1;
  d.UpperCaseInput = 1;
  game.door.InputLine(question + " [Y/n]", 0, d.OneKeyInput, 9);
  d.Reply = Trim(d.Reply);
  if (d.Reply.empty()) d.Reply.push_back('Y');  // Enter means yes
  game.door.PrintText(d.Reply == "Y" ? " Yes" : " No", 0, 1, 13);
  d.EchoOff = 0;
  d.SuppressInputNewline = 0;
  d.UpperCaseInput = 0;
}

std::string AskKey(Game& game, const std::string& prompt, int colour) {
  door::DoorState& d = game.door.state;
  int upper = d.UpperCaseInput, echo = d.EchoOff,
      newline = d.SuppressInputNewline;
  d.UpperCaseInput = 1;
  d.EchoOff = 1;
  d.SuppressInputNewline = 1;
  game.door.InputLine(prompt, 0, d.OneKeyInput, colour);
  d.UpperCaseInput = upper;
  d.EchoOff = echo;
  d.SuppressInputNewline = newline;
  d.Reply = Trim(d.Reply);
  return d.Reply;
}

std::string AskLine(Game& game, const std::string& prompt, int max_length,
                    int colour) {
  game.door.InputLine(prompt, 0, max_length, colour);
  return game.door.state.Reply;
}

void Say(Game& game, const std::string& text, int colour) {
  game.door.PrintText(std::string(text), 0, 1, colour);
}

void SayInline(Game& game, const std::string& text, int colour) {
  game.door.PrintText(std::string(text), 0, 0, colour);
}

std::string RunDoorCommand(Game& game, const std::string& word,
                           const std::string& arg) {
  game.door.state.CommandWord = word;
  game.door.state.CommandArg = arg;
  game.door.DoorCommand();
  return game.door.state.CommandResult;
}

void PressAnyKey(Game& game) { RunDoorCommand(game, "PRES"); }

void ShowGameFile(Game& game, const std::string& name, AnsiVariant ansi,
                  Paging paging, KeyAtEnd key) {
  game.door.ShowFile(GameFilePath(game, name), static_cast<int>(ansi),
                     static_cast<int>(paging), static_cast<int>(key));
}

}  // namespace morv::game
