// The shared dialogs of the game.
#include "game/dialogs.h"

#include "common/text.h"
#include "game/records.h"

namespace morv::game {

void ClearMessageArea(Game& game) {
  if (game.door.state.Call.AnsiEnabled == 0) return;
  for (int row = 17; row <= 20; ++row) {
    game.door.MoveCursor(int(row), 2);
    game.door.PrintText(std::string(76, ' '), 0, 0, 1);
  }
  game.door.MoveCursor(17, 2);
}

void WaitInFullScreen(Game& game) {
  if (game.door.state.Call.AnsiEnabled != 0) WaitForKey(game);
}

void WaitForKey(Game& game) {
  game.door.MoveCursor(20, 2);
  game.door.PrintText("             Hit any <KEY> to continue...", 0, 1, 13);
  // A one-key read keeps the keyboard limit, the time warnings and the
  // status line's clock; the key itself is thrown away.
  game.door.InputLine("", 13, door::InputMode().OneKey().NoEcho().NoNewline());
}

bool AskYesNo(Game& game, const std::string& question) {
  return game.door.AskYesNo(question);
}

std::string AskKey(Game& game, const std::string& prompt, int colour) {
  return Trim(game.door.InputLine(
      prompt, colour, door::InputMode().OneKey().Upper().NoEcho().NoNewline()));
}

std::string AskLine(Game& game, const std::string& prompt, int max_length,
                    int colour) {
  return game.door.InputLine(prompt, colour,
                             door::InputMode().MaxLength(max_length));
}

void Say(Game& game, const std::string& text, int colour) {
  game.door.PrintText(std::string(text), 0, 1, colour);
}

void SayInline(Game& game, const std::string& text, int colour) {
  game.door.PrintText(std::string(text), 0, 0, colour);
}

void PressAnyKey(Game& game) { game.door.DoorCommand("PRES"); }

void ShowGameFile(Game& game, const std::string& name, AnsiVariant ansi,
                  Paging paging, KeyAtEnd key) {
  game.door.ShowFile(GameFilePath(game, name), static_cast<int>(ansi),
                     static_cast<int>(paging), static_cast<int>(key));
}

}  // namespace morv::game
