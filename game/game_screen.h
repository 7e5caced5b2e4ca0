// The full-screen game display, the help screen, the US maps and the
// scoreboard.
#ifndef MORV_GAME_GAME_SCREEN_H_
#define MORV_GAME_GAME_SCREEN_H_

#include "game/game.h"

namespace morv::game {

// The frame, the city's name, the search map and the status panel; nothing
// without ANSI.
void RedrawScreen(Game& game);
// The figures of the status panel and the city's owner.
void DrawStatusPanel(Game& game);
// The ? command.
void ShowHelp(Game& game);
// The V command.
void ViewUsMaps(Game& game);
// Updates the score files and shows the scoreboard (R, and every end of a
// visit).
void ShowScoreboard(Game& game);

}  // namespace morv::game

#endif  // MORV_GAME_GAME_SCREEN_H_
