// The full-screen game display, the help screen, the US maps and the scoreboard.
#include "game/game_screen.h"

namespace morv::game {

void RedrawScreen(Game&) {}
void DrawStatusPanel(Game&) {}
void ShowHelp(Game&) {}
void ViewUsMaps(Game&) {}
void ShowScoreboard(Game&) {}

}  // namespace morv::game
