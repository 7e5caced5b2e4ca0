// The small dialogs every command uses: the message area of the full-screen
// display, the any-key wait and the yes/no question.
#include "common/text.h"
#include "game/game.h"

namespace morv::game {

void Game::ClearMessageArea() {
  if (door_.state.AnsiEnabled == 0) return;
  for (int row = 17; row <= 20; ++row) {
    door_.MoveCursor(int(row), 2);
    door_.PrintText(std::string(76, ' '), 0, 0, 1);
  }
  door_.MoveCursor(17, 2);
}

void Game::WaitForKey() {
  door_.MoveCursor(20, 2);
  door_.PrintText("             Hit any <KEY> to continue...", 0, 1, 13);
  while (door_.PollKey().empty()) {
  }
}

void Game::AskYesNo(const std::string& question) {
  door::DoorState& d = door_.state;
  d.EchoOff = 1;
  d.SuppressInputNewline = 1;
  d.UpperCaseInput = 1;
  door_.InputLine(question + " [Y/n]", 0, d.OneKeyInput, 9);
  d.Reply = Trim(d.Reply);
  if (d.Reply.empty()) d.Reply.push_back('Y');  // Enter means yes
  door_.PrintText(d.Reply == "Y" ? " Yes" : " No", 0, 1, 13);
  d.EchoOff = 0;
  d.SuppressInputNewline = 0;
  d.UpperCaseInput = 0;
}

}  // namespace morv::game
