// morv60: the game door. Builds the console, the door and the game, runs
// one visit and returns the door's exit code once the terminal is restored.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "door/door.h"
#include "game/game.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  morv::platform::InstallTerminationSignals();
  morv::platform::SystemClock clock;
  std::unique_ptr<morv::platform::Console> console =
      morv::platform::MakeTerminalConsole();
  if (!console) console = morv::platform::MakeHeadlessConsole();

  int exit_code = 0;
  std::string farewell;
  {
    morv::door::Door door(*console, clock);
    morv::game::Game game(door);
    try {
      game.RunGame(tail);
    } catch (const morv::door::ProgramEnd& end) {
      exit_code = end.exit_code();
    } catch (const std::exception& error) {
      farewell = std::string("morv60: ") + error.what() + "\n";
      exit_code = 1;
    }
    farewell = door.Farewell() + farewell;
  }
  console.reset();  // the terminal is itself again from here on
  std::fputs(farewell.c_str(), exit_code == 0 ? stdout : stderr);
  return exit_code;
}
