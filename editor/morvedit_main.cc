// morvedit: the sysop's editor for the player and city records of the game
// in the current directory, on the sysop's terminal.
#include <iostream>
#include <memory>
#include <sstream>

#include "common/city_list.h"
#include "common/program_end.h"
#include "editor/record_editor.h"
#include "platform/console.h"
#include "platform/signals.h"
#include "records/game_files.h"

int main(int argc, char**) {
  using namespace morv;
  if (argc > 1) {
    std::cerr << "morvedit takes no arguments: run it in the game's "
                 "directory.\n";
    return kExitFailed;
  }
  // The files are checked before the screen is taken over, so that what is
  // wrong stays readable on the terminal.
  records::GameFiles files{records::GameDir(".")};
  CityList cities;
  std::string problem;
  if (!files.Check(&cities, &problem)) {
    std::cerr << "morvedit: " << problem << "\n";
    return kExitFailed;
  }
  std::unique_ptr<platform::Console> console = platform::MakeTerminalConsole();
  if (!console) {
    std::cerr << "morvedit: needs a terminal of 80 x 25 or more on its "
                 "standard input and output.\n";
    return kExitFailed;
  }
  // The terminal belongs to the console until it is closed, so messages
  // are held back until then.
  std::ostringstream errors;
  int code;
  try {
    code = editor::RunEditor(
        *console, files, cities,
        [] {
          return platform::TerminationRequested() ||
                 platform::HangupRequested();
        },
        errors);
  } catch (const ProgramEnd& end) {
    code = end.exit_code();
  }
  console.reset();
  std::cerr << errors.str();
  return code;
}
