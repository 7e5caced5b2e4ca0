// morv60: the game door. Builds the console, the door and the game, runs
// one visit and returns the door's exit code once the terminal is restored.
// The console stays headless until the door knows the call: LOCAL mode and
// a socket or serial call started from a terminal put it on the sysop's
// terminal; a caller on standard input and output never sees it.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "door/door.h"
#include "game/game.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  morv::platform::InstallTerminationSignals();
  // One visit: each game file's name is looked up in its directory once.
  morv::platform::KeepResolvedNames(true);
  morv::platform::SystemClock clock;
  std::unique_ptr<morv::platform::Console> console =
      morv::platform::MakeSysopConsole();

  int exit_code = 0;
  std::string farewell;
  bool caller_on_stdio = false;
  {
    morv::door::Door door(*console, clock);
    door.EndProcessOnLeaving(true);
    // The BBS starts the door in the game's directory.
    morv::game::Game game(door, ".");
    try {
      game.RunGame(tail);
    } catch (const morv::ProgramEnd& end) {
      exit_code = end.exit_code();
    } catch (const std::exception& error) {
      farewell = std::string("morv60: ") + error.what() + "\n";
      exit_code = 1;
    }
    farewell = door.Farewell() + farewell;
    caller_on_stdio = door.CallerOnStandardIo();
  }
  // The sysop's terminal keeps the last page; standard output may be the
  // caller's. Only a failure is said again, on standard error.
  bool page_left = console->HasTerminal();
  console.reset();  // the terminal is itself again from here on
  if (exit_code != 0)
    std::fputs(farewell.c_str(), stderr);
  else if (!page_left && !caller_on_stdio)
    std::fputs(farewell.c_str(), stdout);
  return exit_code;
}
